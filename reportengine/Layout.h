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

#include <QDateTime>
#include <functional>

namespace rpt {

// Asked for each [variable] of each printed object. `record` is the index of
// the record being printed (master data band) or -1 (other bands). The
// callback may change `current` (the object being printed: font colour,
// fill) and any other object of the template it holds; the printed item
// takes the object's look after all of its variables have been asked.
// Return false to leave the variable empty.
using ValueCallback =
    std::function<bool(const QString &name, int record, ReportObject &current, QString &value)>;

struct LayoutOptions {
    QDateTime now = QDateTime::currentDateTime();
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QString timeFormat = QStringLiteral("hh:mm:ss");
};

Document layoutReport(Template &tpl, int recordCount, const ValueCallback &value,
                      const LayoutOptions &options = LayoutOptions());

} // namespace rpt
