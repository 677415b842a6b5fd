#include "shell/MainMenu.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace veltrano {

MainMenu::MainMenu(QMenuBar& bar)
    : QObject(&bar)
{
    for (const Menu which : kMenus) {
        QMenu* menu = bar.addMenu(MenuState::barTitle(which));
        m_menus.insert(which, menu);
        connect(menu, &QMenu::aboutToShow, this, &MainMenu::aboutToShow);
        for (const std::optional<MenuItem>& entry : MenuState::entries(which)) {
            if (!entry) {
                menu->addSeparator();
                continue;
            }
            const MenuItem item = *entry;
            QAction* action = menu->addAction(MenuState::state(item, MenuFacts{}).title);
            action->setShortcut(QKeySequence(MenuState::shortcut(item), QKeySequence::PortableText));
            action->setCheckable(MenuState::checkable(item));
            // The application's own items keep their place and role on every desktop.
            action->setMenuRole(QAction::NoRole);
            connect(action, &QAction::triggered, this, [this, item] { emit triggered(item); });
            m_actions.insert(item, action);
        }
    }
    // F10 opens the first menu, as on GNOME and KDE; Alt and a title's
    // underlined letter open that menu.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &bar);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, &bar, [&bar] {
        if (bar.actions().isEmpty())
            return;
        QAction* first = bar.actions().constFirst();
        bar.setActiveAction(first);
        // Its first item lit, as a title's letter opens it: Return chooses it.
        if (QMenu* menu = first->menu()) {
            for (QAction* item : menu->actions()) {
                if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
                    menu->setActiveAction(item);
                    break;
                }
            }
        }
    });
}

void MainMenu::apply(const MenuFacts& facts)
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const MenuItemState state = MenuState::state(it.key(), facts);
        QAction* action = it.value();
        action->setText(state.title);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

} // namespace veltrano
