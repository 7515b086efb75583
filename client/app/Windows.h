#pragma once
// The window registry.  Every window of the program is created once, at start, in the
// fixed order of the table in Windows.cpp, and lives until the end of the run: windows are
// shown, hidden and closed, never destroyed and created again.  The first one, TFrmLoading,
// is the application's main window (closing it ends the program).
//
// A window joins by adding its header and replacing `nullptr` with `make<TClass>` on its row
// of the order table in Windows.cpp (the row already names it).  Its class needs Q_OBJECT
// and a constructor that takes no argument (or only defaulted ones).
//
// Access from anywhere:
//   Windows::loginDB()->GetData(...);          named accessors for the shell windows
//   Windows::get<TFrmCompany>()->show();      any window by class (nullptr until it exists)
#include <QList>
#include <QString>
#include <QWidget>

class TFrmLoading;
class TLoginDB;
class TLoginUS;
class TMain;

namespace Windows {
// Creates every window of the order table that is not created yet.
void createAll();
// Deletes them all, in reverse order (tests; the program itself never destroys windows).
void destroyAll();
bool created();

QWidget* byName(const QString& className);
template <class T> T* get()
{
    return qobject_cast<T*>(byName(QString::fromLatin1(T::staticMetaObject.className())));
}
// The windows in creation order.
QList<QWidget*> all();
// Class names of the full order, including windows that do not exist yet.
QStringList order();

TFrmLoading* loading();
TLoginDB* loginDB();
TLoginUS* loginUS();
TMain* main();
} // namespace Windows
