/*
 * Keeps a project's sensor catalogue as an element tree and validates the numbers that go into its
 * sensors. The three category elements are children of the project and the sensors are children of
 * the categories; bundles and groups live in vectors the project owns. Static helpers check
 * sensitivities and limits against the range a float can keep, and convert per-G dialog values to
 * per m/s2 through kGravity. Look-ups by sensor ID, bundle number or bundle ID scan in order and
 * return the first match. Loading an archive clears the tree and both vectors, reads them back in
 * the order they were stored, and then restores any missing category.
 */
#include "experiments/SensorProject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

IMPLEMENT_SERIAL(CSensorProject, CMElement, 0 | VERSIONABLE_SCHEMA)

namespace {
// Indexed by category number minus 1, so the order must match categoryAcceleration,
// categoryMicrophone and categoryHammer.
constexpr uint32_t kCategoryNameIds[3] = {IDS_CATEGORY_ACCELEROMETERS, IDS_CATEGORY_MICROPHONES, IDS_CATEGORY_HAMMERS};
} // namespace

CSensorProject::CSensorProject() : CMElement("Sensor Project", nullptr, -1)
{
    CreateCategories();
}

CSensorProject::~CSensorProject() = default;

// Appends in array order, so positions 0 to 2 hold categories 1 to 3; GetCategory falls back on
// this when no child carries the localized name.
void CSensorProject::CreateCategories()
{
    for (uint32_t id : kCategoryNameIds)
        AddChild(std::make_unique<CMElement>(LoadString(id), this, -1));
}

CMElement* CSensorProject::GetCategory(int category) const
{
    if (category < 1 || category > 3)
        return nullptr;
    // By the category's name in the current language; a project saved under another language
    // keeps its categories in creation order, so the position is the fallback.
    const std::string name = LoadString(kCategoryNameIds[category - 1]);
    // An empty string from the table would match nothing useful, so the name look-up is skipped
    // and only the position is used.
    if (!name.empty())
        if (CMElement* byName = FindOneChild(name))
            return byName;
    return GetChild(category - 1);
}

// Tops up a tree read from an archive to three children, naming each new one after its position.
// For example, two children get a third named as hammers; three or more are left as they are.
void CSensorProject::EnsureCategories()
{
    while (GetChildCount() < 3)
        AddChild(std::make_unique<CMElement>(LoadString(kCategoryNameIds[GetChildCount()]), this, -1));
}

int CSensorProject::CategoryOfDataType(int dataType)
{
    switch (dataType) {
    case SENSOR_DATATYPE_ACCELERATION:
        return categoryAcceleration;
    case SENSOR_DATATYPE_PRESSURE:
        return categoryMicrophone;
    case SENSOR_DATATYPE_FORCE:
        return categoryHammer;
    default:
        return 0;
    }
}

namespace {
// Order of the tests matters: !(value > 0.0) refuses 0, negatives and NaN as not positive before
// the range tests run. For example, 4e38 exceeds FLT_MAX (about 3.40282e38) and 1e-39 is below
// FLT_MIN (about 1.17549e-38).
uint32_t CheckStoredValue(double value, uint32_t notPositive, uint32_t tooLarge, uint32_t tooSmall)
{
    if (!(value > 0.0))
        return notPositive;
    if (value > FLT_MAX)
        return tooLarge;
    // A float below the normal range loses its digits, and one below the smallest denormal is 0.
    if (value < FLT_MIN)
        return tooSmall;
    return 0;
}
} // namespace

uint32_t CSensorProject::CheckSensitivity(double value)
{
    return CheckStoredValue(value, IDS_IMPORT_SENSITIVITY, IDS_SENSITIVITY_TOO_LARGE, IDS_SENSITIVITY_TOO_SMALL);
}

uint32_t CSensorProject::CheckLimit(double value)
{
    return CheckStoredValue(value, IDS_IMPORT_LIMIT, IDS_LIMIT_TOO_LARGE, IDS_LIMIT_TOO_SMALL);
}

// Negative zero also compares equal to 0.0, so it is accepted here as no limit.
uint32_t CSensorProject::CheckListLimit(double value)
{
    return value == 0.0 ? 0 : CheckLimit(value);
}

float CSensorProject::KeptDialogValue(double typed, int unitChoice, bool limit)
{
    constexpr float kInfinite = std::numeric_limits<float>::infinity();
    // NaN is passed through and later refused as not positive by CheckStoredValue.
    if (std::isnan(typed))
        return std::numeric_limits<float>::quiet_NaN();
    // A double beyond the float range has no float to become; it is not rounded into one.
    if (std::fabs(typed) > double(FLT_MAX))
        return std::copysign(kInfinite, typed);
    // Rounding to float happens before conversion, so the check sees the value the dialog actually
    // holds.
    const float held = static_cast<float>(typed);
    if (unitChoice != 0)
        return held;
    // Worked example for unit choice 0: a sensitivity of 100 mV/G is kept as 100 / 9.80665 ≈
    // 10.197 per m/s2, and a limit of 10 G as 98.0665.
    const double kept = limit ? double(held) * kGravity : double(held) / kGravity;
    if (std::fabs(kept) > double(FLT_MAX))
        return std::copysign(kInfinite, kept);
    return static_cast<float>(kept);
}

uint32_t CSensorProject::CheckDialogValue(double typed, int unitChoice, bool limit)
{
    // Only a limit may be 0; a sensitivity of 0 goes on and is refused as not positive. An
    // infinite kept value is refused as too large.
    if (limit && typed == 0.0)
        return 0;
    // What the sensor would keep is checked: a value typed in range may leave it after the unit's
    // conversion, and one not 0 that is kept as 0 is no longer the value typed.
    const double kept = KeptDialogValue(typed, unitChoice, limit);
    return limit ? CheckLimit(kept) : CheckSensitivity(kept);
}

namespace {
// The next value of six significant digits after v, up (direction 1) or down (-1).
double NextSixDigits(double v, int direction)
{
    // Splits the value into a lead digit, a five-digit fraction and an exponent, then steps the
    // six-digit mantissa by one. For example, 9.99999e3 up becomes 1.00000e4, and 1.00000e4 down
    // becomes 9.99999e3.
    const std::string text = Format("%.5e", v); // "d.ddddde+xx"
    int lead = 0;
    int fraction = 0;
    int exponent = 0;
    // When the text does not parse, the value comes back unchanged; ShownBound then stops after
    // its 64 steps.
    if (std::sscanf(text.c_str(), "%d.%de%d", &lead, &fraction, &exponent) != 3)
        return v;
    int digits = lead * 100000 + fraction + direction;
    if (digits > 999999) {
        digits = 100000;
        ++exponent;
    } else if (digits < 100000) {
        digits = 999999;
        --exponent;
    }
    return std::strtod(Format("%d.%05de%d", digits / 100000, digits % 100000, exponent).c_str(), nullptr);
}

// The bound as "%g" prints it, moved inward (direction) a digit at a time until it is kept.
double ShownBound(double bound, int direction, int unitChoice, bool limit)
{
    // Example: with unit choice 1 the low sensitivity bound FLT_MIN prints as 1.17549e-38. That is
    // below FLT_MIN and refused, so one step up gives 1.17550e-38, which is kept.
    double shown = std::strtod(Format("%g", bound).c_str(), nullptr);
    // A few steps always reach the inside: "%g" is off by half a digit, the float by less.
    for (int step = 0; step < 64 && CSensorProject::CheckDialogValue(shown, unitChoice, limit) != 0; ++step)
        shown = NextSixDigits(shown, direction);
    return shown;
}
} // namespace

std::pair<double, double> CSensorProject::DialogValueRange(int unitChoice, bool limit)
{
    // The typed value is multiplied by factor on its way into the sensor.
    const double factor = unitChoice != 0 ? 1.0 : limit ? kGravity : 1.0 / kGravity;
    const double low = double(FLT_MIN) / factor;
    // The typed value must itself fit in a float before any conversion. For a per-G sensitivity,
    // FLT_MAX / factor is FLT_MAX * g, so the bound is capped at FLT_MAX.
    const double high = std::min(double(FLT_MAX), double(FLT_MAX) / factor);
    return {ShownBound(low, 1, unitChoice, limit), ShownBound(high, -1, unitChoice, limit)};
}

// The too-large messages take FLT_MAX and the too-small ones take FLT_MIN as the bound to print;
// any other message takes only the sensor's name.
std::string CSensorProject::ValueRefusalText(uint32_t message, const std::string& who)
{
    switch (message) {
    case IDS_SENSITIVITY_TOO_LARGE:
    case IDS_LIMIT_TOO_LARGE:
        return FormatString(message, who.c_str(), double(FLT_MAX));
    case IDS_SENSITIVITY_TOO_SMALL:
    case IDS_LIMIT_TOO_SMALL:
        return FormatString(message, who.c_str(), double(FLT_MIN));
    default:
        return FormatString(message, who.c_str());
    }
}

// Matches the element name, not the record's ID; UpdateSensor keeps the two equal by renaming the
// sensor to its ID.
CSensor* CSensorProject::FindSensor(const std::string& id) const
{
    for (int c = 1; c <= 3; ++c)
        if (CMElement* cat = GetCategory(c))
            for (int i = 0; i < cat->GetChildCount(); ++i)
                if (auto* s = DynamicDowncast<CSensor>(cat->GetChild(i)); s && s->GetName() == id)
                    return s;
    return nullptr;
}

std::vector<CSensor*> CSensorProject::GetAllSensors() const
{
    std::vector<CSensor*> out;
    for (int c = 1; c <= 3; ++c)
        if (CMElement* cat = GetCategory(c))
            for (int i = 0; i < cat->GetChildCount(); ++i)
                if (auto* s = DynamicDowncast<CSensor>(cat->GetChild(i)))
                    out.push_back(s);
    return out;
}

CSensor* CSensorProject::AddSensor(const tagSENSORINFO& info, CFeedback* feedback)
{
    // Any element below the project with that name makes the ID taken.
    if (FindOne(info.ID, -1) != nullptr) {
        feedback->Warning(MessageTextOf(IDS_SENSOR_EXISTS), IDS_SENSOR_EXISTS);
        return nullptr;
    }
    const int category = CategoryOfDataType(info.ChannelInfo.DataType);
    CMElement* parent = GetCategory(category);
    // A data type outside the three sensor kinds maps to category 0, which has no element, so the
    // call returns null without a warning.
    if (!parent)
        return nullptr;
    auto sensor = std::make_unique<CSensor>(info.ID, parent, category);
    sensor->SetSensorInfo(info);
    return parent->AddChild(std::move(sensor));
}

// Builds the record in a local copy, so info is left untouched when the unit choice is unknown.
// Unit choices 1 to 3 keep the typed floats as they are.
bool CSensorProject::DialogValuesToSensorInfo(const SensorDialogValues& v, tagSENSORINFO& info)
{
    tagSENSORINFO out;
    out.ID = v.id;
    out.Manufacturer = v.manufacturer;
    out.Model = v.model;
    out.SerialNumber = v.serialNumber;
    CHANNELINFO& ch = out.ChannelInfo;
    ch.Sensitivity = v.sensitivity;
    ch.Limit = v.limit;
    switch (v.unitChoice) {
    case 0: // mV/G: stored per m/s2
        ch.DataType = SENSOR_DATATYPE_ACCELERATION;
        ch.Sensitivity = KeptDialogValue(v.sensitivity, 0, false);
        ch.Limit = KeptDialogValue(v.limit, 0, true);
        break;
    case 1:
        ch.DataType = SENSOR_DATATYPE_ACCELERATION;
        break;
    case 2:
        ch.DataType = SENSOR_DATATYPE_PRESSURE;
        break;
    case 3:
        ch.DataType = SENSOR_DATATYPE_FORCE;
        break;
    default:
        return false;
    }
    info = out;
    return true;
}

CSensor* CSensorProject::AddSensor(const SensorDialogValues& values, CFeedback* feedback)
{
    tagSENSORINFO info;
    if (!DialogValuesToSensorInfo(values, info))
        return nullptr;
    return AddSensor(info, feedback);
}

bool CSensorProject::UpdateSensor(CSensor* sensor, const SensorDialogValues& values, CFeedback* feedback)
{
    tagSENSORINFO info;
    if (!sensor || !DialogValuesToSensorInfo(values, info))
        return false;
    // Two sensors under one ID could no longer be told apart by bundles and channel records.
    CSensor* other = FindSensor(info.ID);
    if (other && other != sensor) {
        feedback->Warning(MessageTextOf(IDS_SENSOR_EXISTS), IDS_SENSOR_EXISTS);
        return false;
    }
    sensor->SetID(info.ID);
    sensor->SetManufacturer(info.Manufacturer);
    sensor->SetModel(info.Model);
    sensor->SetSerialNumber(info.SerialNumber);
    sensor->SetChannelInfo(info.ChannelInfo);
    sensor->SetName(info.ID);
    return true;
}

CSensorBundle* CSensorProject::GetBundle(int i) const
{
    return i >= 0 && i < GetBundleCount() ? m_bundles[i].get() : nullptr;
}

CSensorBundle* CSensorProject::FindBundleByNo(int number) const
{
    for (const auto& b : m_bundles)
        if (b->GetNumber() == number)
            return b.get();
    return nullptr;
}

CSensorBundle* CSensorProject::FindBundleByID(const std::string& id) const
{
    for (const auto& b : m_bundles)
        if (b->GetID() == id)
            return b.get();
    return nullptr;
}

// Numbers are taken from the greatest existing one, not from the count. For example, bundles
// numbered 0 and 3 give a new number 4 and a default ID "5"; an empty project gives number 1 and
// ID "2".
CSensorBundle* CSensorProject::AddBundle(const std::string& id)
{
    int greatest = 0;
    for (const auto& b : m_bundles)
        greatest = std::max(greatest, b->GetNumber());
    auto bundle = std::make_unique<CSensorBundle>();
    bundle->SetNumber(greatest + 1);
    bundle->SetID(id.empty() ? Format("%d", greatest + 2) : id);
    m_bundles.push_back(std::move(bundle));
    return m_bundles.back().get();
}

// Neither the number nor the ID is checked against existing bundles.
CSensorBundle* CSensorProject::AppendBundle(std::unique_ptr<CSensorBundle> bundle)
{
    if (!bundle)
        return nullptr;
    m_bundles.push_back(std::move(bundle));
    return m_bundles.back().get();
}

// Each category is emptied and then refilled from the source's matching category; a category
// missing on either side is skipped. The moved-from vectors are cleared explicitly, because a
// moved-from vector is only valid, not guaranteed empty.
void CSensorProject::TakeContentsOf(CSensorProject& source)
{
    if (&source == this)
        return;
    for (int c = 1; c <= 3; ++c) {
        CMElement* to = GetCategory(c);
        CMElement* from = source.GetCategory(c);
        if (!to || !from)
            continue;
        to->RemoveAll();
        to->TakeChildrenOf(*from);
    }
    m_bundles = std::move(source.m_bundles);
    source.m_bundles.clear();
    m_groups = std::move(source.m_groups);
    source.m_groups.clear();
}

void CSensorProject::DeleteBundle(int i)
{
    if (i >= 0 && i < GetBundleCount())
        m_bundles.erase(m_bundles.begin() + i);
}

int CSensorProject::SwapBundles(int i, int j)
{
    if (!GetBundle(i) || !GetBundle(j))
        return 0;
    std::swap(m_bundles[i], m_bundles[j]);
    return 1;
}

// The copy gets the next number and a default ID, with the source's sensors in the same order.
CSensorBundle* CSensorProject::CopyBundle(int number)
{
    const CSensorBundle* source = FindBundleByNo(number);
    if (!source)
        return nullptr;
    const std::vector<std::string> sensors = source->GetSensors();
    CSensorBundle* copy = AddBundle(std::string());
    for (const auto& s : sensors)
        copy->AddSensor(s);
    return copy;
}

CSensorGroup* CSensorProject::GetGroup(int i) const
{
    return i >= 0 && i < GetGroupCount() ? m_groups[i].get() : nullptr;
}

CSensorGroup* CSensorProject::InsertGroup(int i)
{
    if (i < 0)
        return nullptr;
    // Past the end the group is appended: a gap of missing groups would only hold nothing.
    const size_t at = std::min(static_cast<size_t>(i), m_groups.size());
    auto it = m_groups.insert(m_groups.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<CSensorGroup>());
    return it->get();
}

void CSensorProject::DeleteGroup(int i)
{
    if (i >= 0 && i < GetGroupCount())
        m_groups.erase(m_groups.begin() + i);
}

// The copy goes to the end of the list, not next to group i.
CSensorGroup* CSensorProject::DuplicateGroup(int i)
{
    const CSensorGroup* source = GetGroup(i);
    if (!source)
        return nullptr;
    m_groups.push_back(source->Clone());
    return m_groups.back().get();
}

int CSensorProject::SwapGroups(int i, int j)
{
    if (!GetGroup(i) || !GetGroup(j))
        return 0;
    std::swap(m_groups[i], m_groups[j]);
    return 1;
}

// Returns whatever the group's Shift returns, or 0 when i is out of range.
int CSensorProject::ShiftGroup(int i, int delta)
{
    CSensorGroup* group = GetGroup(i);
    return group ? group->Shift(delta, GetChannelCount()) : 0;
}

int CSensorProject::GetChannelCount() const
{
    // Found through the owner that this element belongs to; without one, the default channel count
    // of CSensorGroup is used.
    const IProjectLookups* project = IProjectLookups::FindOwner(this);
    return project ? project->GetSystemChannelCount() : CSensorGroup::kDefaultChannelCount;
}

// Appends to indexes without clearing it first, so earlier contents are kept.
int CSensorProject::GetGroupsUsingBundle(int number, std::vector<int>& indexes) const
{
    int n = 0;
    for (int i = 0; i < GetGroupCount(); ++i)
        if (m_groups[i]->UsesBundle(number)) {
            indexes.push_back(i);
            ++n;
        }
    return n;
}

void CSensorProject::Serialize(CArchive& ar)
{
    // Stored order: version byte, element tree (categories with their sensors), group count and
    // groups, then bundle count and bundles. Loading reads them back in the same order.
    if (ar.IsStoring()) {
        ar << kVersion;
        CMElement::Serialize(ar);
        ar << static_cast<int32_t>(m_groups.size());
        for (const auto& g : m_groups)
            ar.WriteObject(g.get());
        ar << static_cast<int32_t>(m_bundles.size());
        for (const auto& b : m_bundles)
            ar.WriteObject(b.get());
        return;
    }
    uint8_t version = 0;
    ar >> version;
    if (version > kVersion)
        CArchive::ThrowBadSchema(Format("sensor project of version %d", version));
    // The archive brings the categories back.
    RemoveAll();
    m_groups.clear();
    m_bundles.clear();
    CMElement::Serialize(ar);
    int32_t count = ar.ReadSignedCount(2, "groups in a sensor project");
    for (int32_t i = 0; i < count; ++i) {
        auto group = ar.ReadOwned<CSensorGroup>();
        // A group that reads back as null is replaced by an empty one, so the indexes of later
        // groups stay in place.
        m_groups.push_back(group ? std::move(group) : std::make_unique<CSensorGroup>());
    }
    count = ar.ReadSignedCount(2, "bundles in a sensor project");
    for (int32_t i = 0; i < count; ++i) {
        auto bundle = ar.ReadOwned<CSensorBundle>();
        if (!bundle)
            bundle = std::make_unique<CSensorBundle>();
        m_bundles.push_back(std::move(bundle));
    }
    // Version 0 bundles are numbered 0, 1, … by position, and each gets its position + 1 as its
    // ID.
    if (version == 0)
        for (size_t i = 0; i < m_bundles.size(); ++i) {
            m_bundles[i]->SetNumber(static_cast<int>(i));
            m_bundles[i]->SetID(Format("%d", static_cast<int>(i) + 1));
        }
    EnsureCategories();
}
