#pragma once
// The table between universal-file node numbers and (subsystem, local point) pairs. Each node
// number stands for one pair; the import fills it, the node table "UFNodeTable.txt" and the
// clipboard carry it as text: one line per subsystem, its name and then its node numbers by local
// point (the first number is local point 0, an empty field a local point without a node).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/archive/Archive.h"

class CUFLineReader;

struct CUFNode
{
    CUFNode() = default;
    CUFNode(int node, std::string subsystem, int lp) : m_nNode(node), m_strSSName(std::move(subsystem)), m_nLP(lp) {}
    CUFNode(std::string subsystem, int lp) : m_strSSName(std::move(subsystem)), m_nLP(lp) {}

    int32_t m_nNode = 0; // 0: no node assigned
    std::string m_strSSName;
    int32_t m_nLP = -1; // 0-based; -1 unset

    bool operator==(const CUFNode&) const = default;
};

// Why a node table was refused; the line is counted from 1 (the header lines too).
class CUFNodeTableError : public CFileException
{
public:
    enum class Kind
    {
        NotText,         // a NUL or another control byte: binary data, no table
        BeyondLastPoint, // a node at a local point no subsystem can have
    };
    CUFNodeTableError(Kind kind, int line, int node, int lp);

    Kind kind;
    int line;
    int node = 0; // BeyondLastPoint: the node and its local point (0-based)
    int lp = 0;
};

class CUFNodeMap : public CObject
{
    DECLARE_SERIAL(CUFNodeMap)

public:
    static constexpr uint8_t kVersion = 1;
    static constexpr const char* kTableFileName = "UFNodeTable.txt";
    // Local points a subsystem can have in a node table (0 .. kMaxLocalPoints - 1). A local point is
    // a place a sensor sat on; the sensor assignment keeps at most 253 of a subsystem, and a roving
    // measurement may have covered a few times as many places. An imported data set holds a column
    // per local point for every band and engine speed, so a node at a far higher point would make
    // gigabytes of empty columns; the table reader refuses it and the writer leaves it out, and the
    // import refuses data at such a point.
    static constexpr int32_t kMaxLocalPoints = 1000;

    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    void SetAt(const CUFNode& node);
    const std::map<int32_t, CUFNode>& Nodes() const { return m_nodes; }
    void RemoveAll();

    // Looks up the node of node's subsystem (byte-wise) and local point: found, node receives the
    // entry and 1 is returned; otherwise node's number becomes 0 and 0 is returned.
    int FindNode(CUFNode& node) const;
    // Stores node under the lowest free number from 1 and gives it that number.
    void AddNewNode(CUFNode& node);
    // The nodes of a subsystem (sorted by local point when sort is set); returns their number.
    int GetNodesOfSubsystem(const std::string& subsystem, std::vector<CUFNode>& nodes, int sort) const;
    // Appends each subsystem name of the map that names does not hold yet, in node order.
    void GetSubsystemNames(std::vector<std::string>& names) const;

    // The node table: "#@" title, "# " path, "#", then the body. File errors throw CFileException;
    // a file that is no table (not text, or a node beyond kMaxLocalPoints) throws CUFNodeTableError.
    // Names that are not UTF-8 are read in the legacy code page, as universal files' names are.
    void WriteTextFile(const std::string& path, const std::string& title) const;
    void ReadTextFile(const std::string& path, std::string& title);
    // The body alone (also the clipboard form).
    std::string WriteText() const;
    // Replaces the map by the lines of a body.
    void ReadText(CUFLineReader& file);
    void ReadText(const std::string& text);
    bool CopyToClipboard() const;
    // False when the clipboard holds no text (the map is then unchanged).
    bool PasteFromClipboard();

    void Serialize(CArchive& ar) override;

private:
    // One body line (number lineNumber): subsystem name, then node numbers by local point.
    void ReadLine(std::string_view line, int lineNumber);
    void ReadBody(CUFLineReader& file, int lineNumber);
    // The header ("#@" title and two more lines), when there is one, then the body.
    void ReadHeadedBody(CUFLineReader& file, std::string& title);
    void Forget(int32_t number);

    std::map<int32_t, CUFNode> m_nodes; // keyed by node number
    // Every node by subsystem name, local point and number, so FindNode is a look-up.
    std::set<std::tuple<std::string, int32_t, int32_t>> m_byPoint;
    // No number below this is free: numbers are only freed by emptying the whole map.
    int32_t m_freeFrom = 1;
};
