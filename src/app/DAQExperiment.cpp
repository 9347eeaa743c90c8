#include "app/DAQExperiment.h"

#include "acquisition/DataSetMaps.h"
#include "app/DaqProject.h"
#include "experiments/SensorGroup.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/StoredState.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/MultiVectorFunction.h"
#include "spectral/ZuRpmFunc.h"

IMPLEMENT_SERIAL(CDAQExperiment, CMElement, CDAQExperiment::kSchema | VERSIONABLE_SCHEMA)

CDAQExperiment::CDAQExperiment() : m_info(std::make_unique<CExpInfo>()) {}

CDAQExperiment::CDAQExperiment(const std::string& name, CMElement* parent, int type)
    : CMElement(name, parent, type), m_info(std::make_unique<CExpInfo>())
{}

CDAQExperiment::~CDAQExperiment() = default;

void CDAQExperiment::SetExpInfo(const CExpInfo& info)
{
    const CRuntimeClass* cls = info.GetRuntimeClass();
    if (cls == RUNTIME_CLASS(CExpInfo) || !cls->IsSerializable()) {
        *m_info = info;
        return;
    }
    std::unique_ptr<CObject> copy(cls->CreateObject());
    CopyObjectContents(*copy, info);
    m_info.reset(static_cast<CExpInfo*>(copy.release()));
}

void CDAQExperiment::UpdateName()
{
    SetName(Format("%02d", m_serial));
}

int CDAQExperiment::GetInfoNameIndex(const std::string& name) const
{
    if (name == m_info->GetName(0))
        return 0;
    if (name == m_info->GetName(1))
        return 1;
    return -1;
}

void CDAQExperiment::SetCalcOptions(const CCalcOptions* options)
{
    if (options)
        m_calcOptions = *options;
    CSubsystemLPInfoList& list = m_calcOptions.GetSubsystemLPInfoList();
    list.RemoveAll();
    for (int i = 0; i < 2; ++i) {
        // A subsystem's local points are its sensor group's members where the description carries
        // one; its value is the subsystem's mass or volume then, no count (a cavity of 0.97 m3
        // would take part with no point at all).
        const CSensorGroup* group = m_info->GetSensorGroup(i);
        const int points =
            group && group->GetMemberCount() > 0 ? group->GetMemberCount() : static_cast<int>(m_info->GetValue(i));
        CSubsystemLPInfo info(points);
        info.SetName(m_info->GetName(i));
        list.Add(info);
    }
}

CDaqProject* CDAQExperiment::GetDaqProject() const
{
    for (CMElement* e = GetParent(); e; e = e->GetParent())
        if (auto* daq = ElementCast<CDaqProject>(e))
            return daq;
    return nullptr;
}

void CDAQExperiment::AddFuncs(const CMElementList& list)
{
    const std::string name0 = GetFirstInfoName();
    const std::string name1 = GetSecondInfoName();
    for (CMElement* element : list) {
        if (!element)
            continue;
        const std::string& name = element->GetName();
        const int code = element->GetType();
        bool fits = false;
        if (ElementCast<CZuRpmFunc>(element) || code == ElementType::ChannelLevels || code == ElementType::OrderData)
            // The local-point levels of a subsystem are named after it: the comparison by local
            // point reads them from the data set.
            fits = name == name0 || name == name1 || name == FormatString(IDS_CHANNEL_LEVELS, name0.c_str()) ||
                   name == FormatString(IDS_CHANNEL_LEVELS, name1.c_str());
        else if (code == ElementType::OrderLevels)
            fits = name == FormatString(IDS_ORDER_LEVELS, name1.c_str()) ||
                   name == FormatString(IDS_ORDER_LEVELS, name0.c_str());
        else if (code == ElementType::OrderFrequencies)
            fits = name == FormatString(IDS_ORDER_FREQUENCIES, name1.c_str()) ||
                   name == FormatString(IDS_ORDER_FREQUENCIES, name0.c_str());
        if (!fits)
            continue;
        if (CMElement* old = FindOneChild(name)) {
            // A map calculated again as it was stays where it is: the data set, and the project,
            // are left as they were.
            if (old->GetType() == code && !CStoredState(*old).Differs(*element))
                continue;
            DeleteChild(old, 1);
        }
        std::unique_ptr<CMElement> copy = element->Duplicate();
        if (!copy)
            continue;
        copy->SetParent(this);
        AddChild(std::move(copy));
    }
    // The results are calculated from the options the data set holds.
    MapsMadeFromOptions();
}

bool CDAQExperiment::MapsMadeWithOtherOptions() const
{
    return m_mapsOptions && !(*m_mapsOptions == m_calcOptions);
}

bool CDAQExperiment::TakeMapsOfItsFile(CDAQExperiment& stored)
{
    const std::vector<CMElement*> own = CDataSetMaps::Of(*this);
    const std::vector<CMElement*> read = CDataSetMaps::Of(stored);
    if (CDataSetMaps::Same(own, read))
        return false;
    m_mapsNotMadeHere = true;
    // Only a file written by this data set's own runs gives maps to take: one whose record says
    // otherwise (its channels rescaled from another project sharing the folder, say) is the
    // recalculation's to weigh, which tells the user what it cannot take from it.
    if (!(stored.OptionsOfMaps() == OptionsOfMaps()) || !(stored.m_calcOptions == m_calcOptions) ||
        stored.m_description != m_description || !m_info || !stored.m_info ||
        CStoredState(*m_info).Differs(*stored.m_info) ||
        !CDataSetMaps::Same(CDataSetMaps::TreesOf(*this), CDataSetMaps::TreesOf(stored)))
        return false;
    const int first = own.empty() ? 0 : GetChildIndex(own.front());
    for (CMElement* map : own)
        DeleteChild(map, 1);
    for (size_t i = 0; i < read.size(); ++i) {
        std::unique_ptr<CMElement> map = stored.ReleaseChild(read[i]);
        map->SetParent(this);
        AddChild(std::move(map));
        MoveChild(GetChildCount() - 1, first + static_cast<int>(i));
    }
    return true;
}

CZuRpmFunc* CDAQExperiment::FindRpmFuncByName(const std::string& name) const
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* f = ElementCast<CZuRpmFunc>(GetChild(i)); f && f->GetName() == name)
            return f;
    return nullptr;
}

CMElement* CDAQExperiment::FindFuncByNameAndType(const std::string& name, int code) const
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CMElement* e = GetChild(i); e->GetName() == name && e->GetType() == code)
            return e;
    return nullptr;
}

CMultiVectorFunction* CDAQExperiment::FindMultiVecFuncByName(const std::string& name) const
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* f = ElementCast<CMultiVectorFunction>(GetChild(i)); f && f->GetName() == name)
            return f;
    return nullptr;
}

CMultiVectorFunction* CDAQExperiment::FindOrderLevelsOf(const std::string& subsystem) const
{
    if (auto* levels = dynamic_cast<CMultiVectorFunction*>(
            FindFuncByNameAndType(FormatString(IDS_ORDER_LEVELS, subsystem.c_str()), ElementType::OrderLevels)))
        return levels;
    return FindMultiVecFuncByName(subsystem);
}

void CDAQExperiment::PrepareStore(CArchive& ar) const
{
    CMElement::PrepareStore(ar);
    if (MapsMadeWithOtherOptions())
        ar.RaiseStoreSchema(ThisClass(), kNoteSchema);
}

void CDAQExperiment::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const bool stale = MapsMadeWithOtherOptions();
        const bool note = ar.StoreSchema(ThisClass()) >= kNoteSchema;
        // Written without the note, the maps would count as made with the options held.
        if (stale && !note)
            CArchive::ThrowBadSchema(Format("data set %s whose maps were made with other options, in an archive "
                                            "prepared without the note of them",
                                            GetName().c_str()));
        CMElement::Serialize(ar);
        ar << m_use << m_serial << m_description;
        ar.WriteObject(m_info.get());
        ar.WriteObject(&m_calcOptions);
        ar << m_daqProjectID;
        if (!note)
            return;
        // The options the maps were made with, where the data set holds others since: the next
        // recalculation, also after the project is opened again, must make them anew.
        ar << int32_t(stale ? 1 : 0);
        if (stale)
            ar.WriteObject(&*m_mapsOptions);
        return;
    }
    const uint32_t schema = ar.GetObjectSchema();
    if (schema != 0xFFFFFFFFu && (schema < kOldestSchema || schema > kNoteSchema))
        CArchive::ThrowBadSchema(Format("data set of schema %u", schema));
    CMElement::Serialize(ar);
    int32_t use = 0;
    int32_t serial = 0;
    std::string description;
    ar >> use >> serial >> description;
    auto info = ar.ReadOwned<CExpInfo>();
    auto options = ar.ReadOwned<CCalcOptions>();
    int32_t id = -1;
    ar >> id;
    std::unique_ptr<CCalcOptions> mapsOptions;
    if (schema != 0xFFFFFFFFu && schema >= kNoteSchema) {
        int32_t stale = 0;
        ar >> stale;
        if (stale != 0 && stale != 1)
            CArchive::ThrowBadSchema(Format("data set whose maps' options are marked %d", stale));
        if (stale)
            mapsOptions = ar.ReadOwned<CCalcOptions>();
    }
    m_use = use;
    m_serial = serial;
    m_description = description;
    if (info)
        m_info = std::move(info);
    if (options)
        m_calcOptions = *options;
    m_daqProjectID = id;
    // Without the note the maps read are those of the options read.
    m_mapsOptions = mapsOptions ? *mapsOptions : m_calcOptions;
}
