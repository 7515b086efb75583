/*
 * Keeps a process-wide list of the windows that have been created, filled by createAll from the
 * order table kOrder. Each row's factory builds one window, which is registered at once under its
 * meta-object class name, so constructors that run later can find earlier windows through byName
 * or get. byName searches the list in order and returns null for a name not created yet or a
 * window already deleted. all returns the living windows in creation order, order returns every
 * table name whether created or not, and destroyAll deletes the windows in reverse creation order.
 */
#include "client/app/Windows.h"

#include "client/app/TFrmLoading.h"
#include "client/app/TAbout.h"
#include "client/app/TMain.h"
#include "client/records/DatedEntries.h"
#include "client/records/LookupWindows.h"
#include "client/records/TAdmins.h"
#include "client/records/TEmps.h"
#include "client/records/THolidays.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/records/TAddFPManule.h"
#include "client/records/TVacations.h"
#include "client/records/TWorkGroup.h"
#include "client/reports/TDailyBase.h"
#include "client/reports/TSummaryReports.h"
#include "client/reports/TFrmPreview.h"
#include "client/schedules/TWorkDate.h"
#include "client/session/TLoginDB.h"
#include "client/session/TFRegister.h"
#include "client/session/TLoginUS.h"
#include "client/session/TResetPass.h"

#include <QPointer>

namespace {

// Builds T through its argument-less constructor; instantiating it needs the complete type, which
// is why every window header is included above.
template <class T> QWidget* make() { return new T; }

struct Row {
    const char* name;
    QWidget* (*create)();
};

// The one place that fixes which windows exist and in which order they are created.
const Row kOrder[] = {
    {"TFrmLoading", make<TFrmLoading>},
    {"TLoginDB", make<TLoginDB>},
    {"TLoginUS", make<TLoginUS>},
    {"TMain", make<TMain>},
    {"TFrmCompany", make<TFrmCompany>},
    {"TAbout", make<TAbout>},
    {"TNamesVacation", make<TNamesVacation>},
    {"TBranch", make<TBranch>},
    {"TJobs", make<TJobs>},
    {"TSections", make<TSections>},
    {"TApoEmps", make<TApoEmps>},
    {"THolidays", make<THolidays>},
    {"TEmps", make<TEmps>},
    {"TWorkGroup", make<TWorkGroup>},
    {"TWorkDate", make<TWorkDate>},
    {"TDetailed", make<TDetailed>},
    {"TSetting", make<TSetting>},
    {"TFrmPreview", make<TFrmPreview>},
    {"TDaily", make<TDaily>},
    {"TDelayCheckout", make<TDelayCheckout>},
    {"TAbsence", make<TAbsence>},
    {"TNotComplite", make<TNotComplite>},
    {"TMonthly", make<TMonthly>},
    {"TVacations", make<TVacations>},
    {"TAdmins", make<TAdmins>},
    {"TAddFPManule", make<TAddFPManule>},
    {"TResetPass", make<TResetPass>},
    {"TSellarys", make<TSellarys>},
    {"TLoan", make<TLoan>},
    {"TDiscount", make<TDiscount>},
    {"TRewards", make<TRewards>},
    {"TFRegister", make<TFRegister>},
};

// The name comes from the window's meta-object, not from the table row, and the QPointer becomes
// null once the window is deleted, so a lookup never returns a dangling pointer.
struct Made {
    QString name;
    QPointer<QWidget> w;
};
// A function-local static, so the list exists on first use whatever the order of static
// initialisation.
QList<Made>& made()
{
    static QList<Made> m;
    return m;
}

} // namespace

namespace Windows {

void createAll()
{
    for (const Row& r : kOrder) {
        // A row without a factory, or one whose name is already registered, is skipped, so a
        // second call does not rebuild windows that are already registered under their row's name.
        if (!r.create || byName(QLatin1String(r.name)))
            continue;
        QWidget* w = r.create();
        // Register before the next window is built, so later constructors can find it.
        made().append({QString::fromLatin1(w->metaObject()->className()), w});
    }
}

void destroyAll()
{
    // Works on a copy and empties the registry first, so a destructor that calls byName or get
    // finds nothing half-deleted; deletion then runs from the last-created window back to the
    // first.
    QList<Made> m = made();
    made().clear();
    for (auto it = m.rbegin(); it != m.rend(); ++it)
        delete it->w.data();
}

// True as soon as one window has been registered.
bool created() { return !made().isEmpty(); }

QWidget* byName(const QString& className)
{
    for (const Made& m : made())
        if (m.name == className)
            return m.w;
    return nullptr;
}

// Entries whose QPointer has become null are skipped, so a window deleted elsewhere leaves no null
// pointer in the result.
QList<QWidget*> all()
{
    QList<QWidget*> out;
    for (const Made& m : made())
        if (m.w)
            out << m.w;
    return out;
}

QStringList order()
{
    QStringList out;
    for (const Row& r : kOrder)
        out << QString::fromLatin1(r.name);
    return out;
}

// Each accessor goes through get, so it returns null until createAll has built that window.
TFrmLoading* loading() { return get<TFrmLoading>(); }
TLoginDB* loginDB() { return get<TLoginDB>(); }
TLoginUS* loginUS() { return get<TLoginUS>(); }
TMain* main() { return get<TMain>(); }

} // namespace Windows
