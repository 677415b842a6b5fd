#pragma once

// The main window's menu bar, built from the menu rules: every menu and item in
// order, with its title and Ctrl shortcut; the titles carry their mnemonics,
// and F10 opens the first menu. The items' enabled state, check
// marks and live titles are set by apply() from the facts of the moment; the
// owner calls it on every change of a fact and whenever a menu opens, so a
// disabled item's shortcut never fires. Choosing an item is reported, by item.

#include "screens/MenuState.h"

#include <QHash>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace veltrano {

class MainMenu final : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(QMenuBar& bar);

    QAction* action(MenuItem item) const { return m_actions.value(item); }
    QMenu* menu(Menu menu) const { return m_menus.value(menu); }

    void apply(const MenuFacts& facts);

signals:
    void triggered(veltrano::MenuItem item);
    // A menu is about to open.
    void aboutToShow();

private:
    QHash<MenuItem, QAction*> m_actions;
    QHash<Menu, QMenu*> m_menus;
};

} // namespace veltrano
