#pragma once
// Lays a template out into a document of pages.
//
// The report title band is printed once at the top of the first page, the
// page header at the top of every page (below the title on page one), the
// master data band once per record, the summary band once after the last
// record (on a new page when it does not fit) and the page footer at the
// bottom of every page. [Page#], [TotalPages#], [Date] and [Time] are
// resolved by the engine; every other [variable] is asked of the value
// callback. Variable names are matched without regard to case: the callback
// always receives them in lower case.

#include "reportengine/Document.h"
#include "reportengine/Template.h"

#include <QColor>
#include <QDateTime>
#include <functional>

namespace rpt {

// What the value callback gives for one [variable]: the text and, when the
// value has a look of its own, the font colour and fill of the printed item.
// Invalid colours keep the template object's own.
struct CellValue {
    QString text;
    QColor color;
    QColor fill;
};

// Asked for each [variable] of each printed object. `record` is the index of
// the record being printed (master data band) or -1 (other bands). The
// template is never changed by a rendering: the same records laid out twice
// give the same pages. When an object holds several variables, the last
// colour and fill given win. Return false to leave the variable empty.
using ValueCallback = std::function<bool(const QString &name, int record, CellValue &value)>;

struct LayoutOptions {
    QDateTime now = QDateTime::currentDateTime();
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QString timeFormat = QStringLiteral("hh:mm:ss");
};

Document layoutReport(const Template &tpl, int recordCount, const ValueCallback &value,
                      const LayoutOptions &options = LayoutOptions());

} // namespace rpt
