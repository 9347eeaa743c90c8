#include "uff/UFNodeMap.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/AtomicFile.h"
#include "platform/base/Format.h"
#include "platform/win/Clipboard.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "uff/UFLineReader.h"
#include "uff/UFScan.h"

IMPLEMENT_SERIAL(CUFNodeMap, CObject, 1 | VERSIONABLE_SCHEMA)

namespace {
// A node table is text: a line with a NUL or another control byte (a tab separates the fields; the
// line reader takes the line ends) is binary data, whose bytes would otherwise read as nodes.
bool IsTextLine(std::string_view line)
{
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F)
            return false;
    }
    return true;
}
} // namespace

CUFNodeTableError::CUFNodeTableError(Kind k, int lineNumber, int nodeNumber, int localPoint)
    : CFileException(k == Kind::NotText ? Format("line %d of the node table is not text", lineNumber)
                                        : Format("node %d on line %d of the node table is at local point %d",
                                                 nodeNumber, lineNumber, localPoint + 1)),
      kind(k), line(lineNumber), node(nodeNumber), lp(localPoint)
{}

void CUFNodeMap::Forget(int32_t number)
{
    const auto it = m_nodes.find(number);
    if (it != m_nodes.end())
        m_byPoint.erase({it->second.m_strSSName, it->second.m_nLP, number});
}

void CUFNodeMap::SetAt(const CUFNode& node)
{
    Forget(node.m_nNode);
    m_nodes[node.m_nNode] = node;
    m_byPoint.emplace(node.m_strSSName, node.m_nLP, node.m_nNode);
}

void CUFNodeMap::RemoveAll()
{
    m_nodes.clear();
    m_byPoint.clear();
    m_freeFrom = 1;
}

int CUFNodeMap::FindNode(CUFNode& node) const
{
    // The lowest number of the point, as a walk in number order finds it first.
    const auto it = m_byPoint.lower_bound({node.m_strSSName, node.m_nLP, INT32_MIN});
    if (it != m_byPoint.end() && std::get<0>(*it) == node.m_strSSName && std::get<1>(*it) == node.m_nLP) {
        node = m_nodes.at(std::get<2>(*it));
        return 1;
    }
    node.m_nNode = 0;
    return 0;
}

void CUFNodeMap::AddNewNode(CUFNode& node)
{
    int32_t k = m_freeFrom;
    for (auto it = m_nodes.lower_bound(k); it != m_nodes.end() && it->first == k; ++it)
        ++k;
    m_freeFrom = k + 1;
    node.m_nNode = k;
    SetAt(node);
}

int CUFNodeMap::GetNodesOfSubsystem(const std::string& subsystem, std::vector<CUFNode>& nodes, int sort) const
{
    nodes.clear();
    for (const auto& [key, entry] : m_nodes)
        if (entry.m_strSSName == subsystem)
            nodes.push_back(entry);
    if (sort)
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const CUFNode& a, const CUFNode& b) { return a.m_nLP < b.m_nLP; });
    return static_cast<int>(nodes.size());
}

void CUFNodeMap::GetSubsystemNames(std::vector<std::string>& names) const
{
    // The views look at the names given (copied, as names grows) and at the map's own names.
    const std::vector<std::string> given = names;
    std::unordered_set<std::string_view> known(given.begin(), given.end());
    for (const auto& [key, entry] : m_nodes)
        if (known.insert(entry.m_strSSName).second)
            names.push_back(entry.m_strSSName);
}

std::string CUFNodeMap::WriteText() const
{
    // One pass over the nodes: each name's nodes in number order, the names in the order they
    // first appear.
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, std::vector<const CUFNode*>> byName;
    for (const auto& [key, entry] : m_nodes) {
        auto [it, added] = byName.try_emplace(entry.m_strSSName);
        if (added)
            names.push_back(entry.m_strSSName);
        it->second.push_back(&entry);
    }
    std::string text;
    std::string line;
    for (const std::string_view name : names) {
        std::vector<const CUFNode*>& nodes = byName[name];
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const CUFNode* a, const CUFNode* b) { return a->m_nLP < b->m_nLP; });
        line.assign(name);
        int32_t next = 0; // the local point of the next field
        bool any = false;
        for (const CUFNode* node : nodes) {
            // A node without a local point has no field; a second node of one point loses to the
            // first; a node beyond the last local point is no table's.
            if (node->m_nLP < next || node->m_nLP >= kMaxLocalPoints)
                continue;
            // Local points without a node keep their place as empty fields.
            line.append(static_cast<size_t>(node->m_nLP - next), '\t');
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, node->m_nNode).ptr;
            line += '\t';
            line.append(digits, end);
            next = node->m_nLP + 1;
            any = true;
        }
        if (any) {
            text += line;
            text += '\n';
        }
    }
    return text;
}

void CUFNodeMap::WriteTextFile(const std::string& path, const std::string& title) const
{
    const std::string text = Format("#@%s\n# %s\n#\n", title.c_str(), path.c_str()) + WriteText();
    std::string error;
    if (!CAtomicFile::WriteFile(path, text, &error))
        throw CFileException(error.empty() ? "Cannot write " + path : error);
}

void CUFNodeMap::ReadLine(std::string_view line, int lineNumber)
{
    if (!IsTextLine(line))
        throw CUFNodeTableError(CUFNodeTableError::Kind::NotText, lineNumber, 0, 0);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return; // a name alone, or an empty line
    const std::string name = uf::ToUtf8(line.substr(0, tab));
    size_t pos = tab + 1;
    for (int32_t lp = 0;; ++lp) {
        const size_t end = std::min(line.find('\t', pos), line.size());
        const int32_t node = uf::Atoi(line.substr(pos, end - pos));
        // An empty field is a local point without a node; so is a field that is no node number.
        if (node > 0) {
            if (lp >= kMaxLocalPoints)
                throw CUFNodeTableError(CUFNodeTableError::Kind::BeyondLastPoint, lineNumber, node, lp);
            SetAt(CUFNode(node, name, lp));
        }
        if (end >= line.size())
            break;
        pos = end + 1;
    }
}

void CUFNodeMap::ReadBody(CUFLineReader& file, int lineNumber)
{
    std::string_view line;
    while (file.ReadLine(line))
        ReadLine(line, ++lineNumber);
    if (file.LineTooLong())
        throw CFileException(FormatString(IDS_UF_NODE_TABLE_CUT, file.GetFilePath().c_str()));
}

void CUFNodeMap::ReadHeadedBody(CUFLineReader& file, std::string& title)
{
    std::string_view first;
    if (!file.ReadLine(first))
        return;
    int lineNumber = 1;
    if (!IsTextLine(first))
        throw CUFNodeTableError(CUFNodeTableError::Kind::NotText, lineNumber, 0, 0);
    if (first.substr(0, 2) == "#@") {
        title = uf::ToUtf8(first.substr(2));
        std::string_view skipped;
        for (int i = 0; i < 2 && file.ReadLine(skipped); ++i)
            if (!IsTextLine(skipped))
                throw CUFNodeTableError(CUFNodeTableError::Kind::NotText, lineNumber + i + 1, 0, 0);
        lineNumber += 2;
    } else if (first.empty() || first[0] != '#') {
        ReadLine(first, lineNumber); // a table without its header: the first line is a row
    }
    ReadBody(file, lineNumber);
}

void CUFNodeMap::ReadText(CUFLineReader& file)
{
    RemoveAll();
    try {
        ReadBody(file, 0);
    } catch (...) {
        RemoveAll(); // what is no table gives no nodes
        throw;
    }
}

void CUFNodeMap::ReadText(const std::string& text)
{
    CUFLineReader reader;
    reader.OpenMemory(text);
    ReadText(reader);
}

void CUFNodeMap::ReadTextFile(const std::string& path, std::string& title)
{
    CUFLineReader file;
    if (!file.Open(path))
        throw CFileException(FormatString(IDS_CANNOT_OPEN_FILE, path.c_str(), file.GetOpenError().c_str()));
    RemoveAll();
    try {
        ReadHeadedBody(file, title);
    } catch (...) {
        RemoveAll(); // what is no table gives no nodes
        throw;
    }
}

bool CUFNodeMap::CopyToClipboard() const
{
    return SetClipboardText(WriteText());
}

bool CUFNodeMap::PasteFromClipboard()
{
    std::string text;
    if (!GetClipboardText(text))
        return false;
    ReadText(text);
    return true;
}

void CUFNodeMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion << static_cast<int32_t>(m_nodes.size());
        for (const auto& [key, node] : m_nodes)
            ar << kVersion << node.m_nNode << node.m_strSSName << node.m_nLP;
        return;
    }
    uint8_t version = 0;
    ar >> version;
    if (version > kVersion)
        CArchive::ThrowBadSchema(Format("node map of version %d", version));
    const int32_t count = ar.ReadSignedCount(10, "nodes in a node map");
    RemoveAll();
    for (int32_t i = 0; i < count; ++i) {
        uint8_t nodeVersion = 0;
        CUFNode node;
        ar >> nodeVersion;
        if (nodeVersion > kVersion)
            CArchive::ThrowBadSchema(Format("node of version %d", nodeVersion));
        ar >> node.m_nNode >> node.m_strSSName >> node.m_nLP;
        SetAt(node);
    }
}
