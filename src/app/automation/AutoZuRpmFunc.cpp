/*
 * Lets automation clients read a CZuRpmFunc map through one static dispatch table. The map has
 * rows per rpm and points per frequency. Members give the row and frequency counts and values,
 * each cell's raw and smoothed value, the row found for an rpm as an opaque object, and the
 * smoothing width, which is read-write. Every member reaches the map through self.Map(). Index
 * arguments are checked against the map's counts before any read, and a bad one raises the
 * index-out-of-range error numbering the offending argument. Only the width setter changes the
 * map, and it first refuses while the program waits on a window.
 */
#include "app/automation/AutoZuRpmFunc.h"

#include "app/automation/ObjectModel.h"
#include "spectral/ZuRpmFunc.h"

namespace {
// Row is checked before point, so when both are out of range the error names argument 1. For
// example, with 3 rpm rows and 10 frequencies, (3, 0) fails as argument 1 and (0, 10) fails as
// argument 2. Valid ranges are [0, GetRpmCount()) and [0, GetFreqCount()).
void CheckCell(const CZuRpmFunc& map, int32_t row, int32_t point)
{
    if (row < 0 || row >= map.GetRpmCount())
        ThrowIndexOutOfRange(1);
    if (point < 0 || point >= map.GetFreqCount())
        ThrowIndexOutOfRange(2);
}
} // namespace

CAutoZuRpmFunc::CAutoZuRpmFunc(CZuRpmFunc* map) : CAutoObject(map), m_map(map) {}

const CDispatchTable& CAutoZuRpmFunc::GetDispatchTable() const
{
    using W = CAutoZuRpmFunc;
    // The table is a function-local static: it is built on the first call and shared by every
    // wrapper. Its members are stateless lambdas that get the wrapper as a parameter, so one table
    // serves all maps.
    static const CDispatchTable table(
        nullptr, {
                     // A row belongs to its map: it goes with it.
                     {"RpmFunc",
                      DispKind::Property,
                      AutoType::Object,
                      {{AutoType::Real, "rpm"}},
                      AUTO_MEMBER(W, return CAutoValue::Object(
                                         ExposeOpaque(self.Map().FindRowFunc(args.Real(0)), &self.Map()));)},
                     {"RpmDataCount",
                      DispKind::Property,
                      AutoType::Long,
                      {},
                      AUTO_MEMBER(W, return CAutoValue::Long(self.Map().GetRpmCount());)},
                     {"Rpm",
                      DispKind::Property,
                      AutoType::Real,
                      {{AutoType::Long, "index"}},
                      AUTO_MEMBER(W,
                                  {
                                      const int32_t i = args.Long(0);
                                      if (i < 0 || i >= self.Map().GetRpmCount())
                                          ThrowIndexOutOfRange(1);
                                      return CAutoValue::Real(self.Map().GetRpm(i));
                                  })},
                     {"RpmIndex",
                      DispKind::Property,
                      AutoType::Long,
                      {{AutoType::Real, "rpm"}},
                      AUTO_MEMBER(W, return CAutoValue::Long(self.Map().FindRpmIndex(args.Real(0)));)},
                     {"FreqDataCount",
                      DispKind::Property,
                      AutoType::Long,
                      {},
                      AUTO_MEMBER(W, return CAutoValue::Long(self.Map().GetFreqCount());)},
                     {"Freq",
                      DispKind::Property,
                      AutoType::Real,
                      {{AutoType::Long, "index"}},
                      AUTO_MEMBER(W,
                                  {
                                      const int32_t i = args.Long(0);
                                      if (i < 0 || i >= self.Map().GetFreqCount())
                                          ThrowIndexOutOfRange(1);
                                      return CAutoValue::Real(self.Map().GetFreq(i));
                                  })},
                     {"RpmSMA",
                      DispKind::PropertyRW,
                      AutoType::Long,
                      {},
                      AUTO_MEMBER(W, return CAutoValue::Long(self.Map().GetSmoothingWidth());),
                      [](CAutoObject& o, const CDispArgs&, const CAutoValue& v) {
                          // This runs before the width is touched, so while the program waits on a
                          // window the call raises the busy error and leaves the map unchanged.
                          // The value is passed on as given, with no range check here.
                          RefuseWhileBusy();
                          static_cast<W&>(o).Map().SetSmoothingWidth(v.RawLong());
                      }},
                     {"Value",
                      DispKind::Property,
                      AutoType::Real,
                      {{AutoType::Long, "row"}, {AutoType::Long, "point"}},
                      AUTO_MEMBER(W,
                                  {
                                      const int32_t row = args.Long(0), point = args.Long(1);
                                      CheckCell(self.Map(), row, point);
                                      return CAutoValue::Real(self.Map().DataValue(row, point));
                                  })},
                     {"SMAValue",
                      DispKind::Property,
                      AutoType::Real,
                      {{AutoType::Long, "row"}, {AutoType::Long, "point"}},
                      AUTO_MEMBER(W,
                                  {
                                      const int32_t row = args.Long(0), point = args.Long(1);
                                      CheckCell(self.Map(), row, point);
                                      return CAutoValue::Real(self.Map().GetSmoothedAt(row, point));
                                  })},
                 });
    return table;
}
