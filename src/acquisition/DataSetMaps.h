#pragma once
// The maps of a measured data set: every child of it but the measured-data tree it may carry (that
// holds samples, not maps), and the options they were made with. Kept aside, they go back to the
// data set as they were when a road that made them again is taken back.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "experiments/CalcOptions.h"

class CMElement;

class CDataSetMaps
{
public:
    // The maps a data set holds now, in their order.
    static std::vector<CMElement*> Of(const CMElement& dataSet);
    // The measured-data trees it carries.
    static std::vector<CMElement*> TreesOf(const CMElement& dataSet);
    // Whether two lists hold the same elements, one for one, as they would be stored.
    static bool Same(const std::vector<CMElement*>& a, const std::vector<CMElement*>& b);
    // The data set holds no maps, as before any were made.
    static void Drop(CMElement& dataSet);

    // Copies of the maps the data set holds now, and what they were made with.
    explicit CDataSetMaps(CMElement& dataSet);
    CDataSetMaps(CDataSetMaps&&) noexcept;
    CDataSetMaps& operator=(CDataSetMaps&&) noexcept;
    ~CDataSetMaps();

    CMElement& DataSet() const { return *m_set; }
    // Whether the data set holds other maps now than those kept.
    bool Changed() const;
    // The data set holds the maps kept again, each where it was (maps that came out the same are
    // left in place), and knows again what they were made with.
    void GiveBack();

private:
    CMElement* m_set;
    std::vector<std::pair<int, std::unique_ptr<CMElement>>> m_copies; // by position
    std::optional<CCalcOptions> m_madeWith;                           // none: no maps were made yet
};
