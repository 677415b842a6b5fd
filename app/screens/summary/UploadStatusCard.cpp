#include "screens/summary/UploadStatusCard.h"

#include "model/AppModel.h"
#include "platform/FileReveal.h"
#include "ride/RideStore.h"
#include "screens/summary/StatusRow.h"
#include "service/UploadService.h"
#include "shell/CapsuleButton.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace veltrano {

UploadStatusCard::UploadStatusCard(AppModel& model, RideOutcome outcome, const RideStore& store, FileReveal& reveal,
                                   bool compact, QWidget* parent)
    : DonePanel(QMargins(14, 12, 14, 12), 10, parent)
    , m_model(model)
    , m_outcome(std::move(outcome))
    , m_store(store)
    , m_reveal(reveal)
    , m_compact(compact)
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
    if (rows == m_rows && !m_rowViews.empty())
        return;
    m_rows = std::move(rows);
    // Later: the row whose button led here may still be in its click.
    for (StatusRow* view : m_rowViews) {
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
    }
    const UploadCard::RevealTarget target = revealTarget();
    for (StatusRow* view : m_rowViews) {
        if (view->row().action == UploadCard::Action::showInFiles)
            view->button()->setEnabled(target.kind != UploadCard::RevealTarget::Kind::nothing);
    }
}

UploadCard::RevealTarget UploadStatusCard::revealTarget() const
{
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
