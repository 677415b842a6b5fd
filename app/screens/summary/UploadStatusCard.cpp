/*
 * Turns a ride's outcome and the current upload state into a column of status rows, and carries
 * out what their buttons ask for. Each change signal, and a switch of compactness, leads to one
 * refresh, which works out the wanted rows, compares them with those shown and replaces all row
 * widgets if they differ. The row values and row widgets are kept in step, in the same order.
 * Button presses come back through one action handler, which reveals the ride's file or opens the
 * sign-in screen.
 */
#include "screens/summary/UploadStatusCard.h"

#include "model/AppModel.h"
#include "platform/FileReveal.h"
#include "platform/Motion.h"
#include "ride/RideStore.h"
#include "screens/summary/StatusRow.h"
#include "service/UploadService.h"
#include "shell/CapsuleButton.h"
#include "shell/SpringHeight.h"
#include "shell/ViewMotion.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrano {

// The model, store, reveal and any motion passed in are held by reference, so they must outlive
// the card. The folder hint is worked out once here, from the parent of the store's root.
UploadStatusCard::UploadStatusCard(AppModel& model, RideOutcome outcome, const RideStore& store, FileReveal& reveal,
                                   bool compact, QWidget* parent, Motion* motion)
    : DonePanel(QMargins(14, 12, 14, 12), 10, parent)
    , m_model(model)
    , m_outcome(std::move(outcome))
    , m_store(store)
    , m_reveal(reveal)
    , m_compact(compact)
    , m_motion(motion ? *motion : viewMotion())
    , m_height(new HeightSpring(this, m_motion))
    , m_folderHint(UploadCard::folderHint(QFileInfo(store.root()).path(), QDir::homePath()))
{
    connect(&model.uploads(), &UploadService::queueChanged, this, &UploadStatusCard::refresh);
    connect(&model.uploads(), &UploadService::saveErrorChanged, this, &UploadStatusCard::refresh);
    connect(&model, &AppModel::tokenChanged, this, &UploadStatusCard::refresh);
    refresh();
}

void UploadStatusCard::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    refresh();
}

void UploadStatusCard::refresh()
{
    UploadCard::State state{m_model.uploads().queue(), m_model.uploads().saveError(), m_model.token(), m_compact,
                            m_folderHint};
    std::vector<UploadCard::Row> rows = UploadCard::rows(m_outcome, state);
    // The spring follows the ride's job: any change of it animates the rows.
    std::optional<UploadJob> job = m_model.uploads().queue().job(m_outcome.rideID);
    // Compared and stored before the early return below, so a job change that leaves the rows
    // alike is not taken for a new one at the next refresh.
    const bool jobChanged = job != m_job;
    m_job = std::move(job);
    // The second test lets the first refresh build even though the stored rows start out empty.
    if (rows == m_rows && !m_rowViews.empty())
        return;
    const bool animate = jobChanged && !m_rowViews.empty() && isVisible() && !m_motion.reduceMotion();
    // Read before the old rows go, since the spring starts from this height.
    const int heightBefore = height();
    // The old rows are kept for the search below: going from A to A, B, both widgets are new but
    // only B fades in.
    const std::vector<UploadCard::Row> before = std::exchange(m_rows, std::move(rows));
    // Later: the row whose button led here may still be in its click.
    for (StatusRow* view : m_rowViews) {
        // Deletion waits for the event loop, so the old row has to leave the layout and be hidden
        // now, or it would take up space beside its replacement.
        body()->removeWidget(view);
        view->hide();
        view->deleteLater();
    }
    m_rowViews.clear();
    for (const UploadCard::Row& row : m_rows) {
        auto* view = new StatusRow(row, this);
        connect(view, &StatusRow::actionTriggered, this, &UploadStatusCard::act);
        body()->addWidget(view);
        m_rowViews.push_back(view);
        // Shown with this change, not from the event loop: the card would be
        // laid out without its rows for a pass.
        if (isVisible())
            view->show();
        // A row that was there before stays as it was; a new one fades in.
        if (animate && std::find(before.begin(), before.end(), row) == before.end())
            springFadeIn(view, m_motion);
    }
    if (animate)
        m_height->start(heightBefore);
    else
        m_height->stop();
    // The buttons are new, so their enabled state is set again, before listeners hear of the
    // rebuild.
    const UploadCard::RevealTarget target = revealTarget();
    for (StatusRow* view : m_rowViews) {
        if (view->row().action == UploadCard::Action::showInFiles)
            view->button()->setEnabled(target.kind != UploadCard::RevealTarget::Kind::nothing);
    }
    emit rowsRebuilt();
}

bool UploadStatusCard::moving() const
{
    return m_height->running();
}

UploadCard::RevealTarget UploadStatusCard::revealTarget() const
{
    // Nothing is cached: each call asks the store and the disk again, so a file moved or removed
    // since the last refresh is noticed at the click.
    return UploadCard::revealTarget(m_store.fitURL(m_outcome.rideID), m_store.rides(), m_outcome.ownerID,
                                    [](const QString& path) { return QFileInfo::exists(path); });
}

void UploadStatusCard::showInFiles()
{
    const UploadCard::RevealTarget target = revealTarget();
    switch (target.kind) {
    case UploadCard::RevealTarget::Kind::file:
        m_reveal.showFile(target.path);
        break;
    case UploadCard::RevealTarget::Kind::folder:
        m_reveal.openFolder(target.path);
        break;
    case UploadCard::RevealTarget::Kind::nothing:
        // The button is disabled for this; a click that raced the disk does nothing.
        for (StatusRow* view : m_rowViews) {
            if (view->row().action == UploadCard::Action::showInFiles)
                view->button()->setEnabled(false);
        }
        break;
    }
}

void UploadStatusCard::act(UploadCard::Action action)
{
    switch (action) {
    case UploadCard::Action::showInFiles:
        showInFiles();
        break;
    case UploadCard::Action::signIn:
        m_model.setScreen(Screen::signIn());
        break;
    case UploadCard::Action::none:
        break;
    }
}

} // namespace veltrano
