#pragma once

// The card on the ride summary that says what became of the ride's file and
// upload. It follows the upload live: the rows are built again whenever the
// upload queue, the upload list's save error or the token changes.

#include "ride/RideOutcome.h"
#include "screens/UploadCard.h"
#include "screens/summary/DonePanel.h"

#include <vector>

namespace veltrano {

class AppModel;
class FileReveal;
class RideStore;
class StatusRow;

class UploadStatusCard : public DonePanel {
    Q_OBJECT
public:
    UploadStatusCard(AppModel& model, RideOutcome outcome, const RideStore& store, FileReveal& reveal, bool compact,
                     QWidget* parent = nullptr);

    void setCompact(bool compact);
    const std::vector<UploadCard::Row>& rows() const { return m_rows; }
    const std::vector<StatusRow*>& rowViews() const { return m_rowViews; }

    // Reveals the ride's FIT file where it lies now, else the folder that
    // would hold it.
    void showInFiles();
    // What "Show in Files" would reveal now.
    UploadCard::RevealTarget revealTarget() const;

private:
    void refresh();
    void act(UploadCard::Action action);

    AppModel& m_model;
    RideOutcome m_outcome;
    const RideStore& m_store;
    FileReveal& m_reveal;
    bool m_compact;
    QString m_folderHint;
    std::vector<UploadCard::Row> m_rows;
    std::vector<StatusRow*> m_rowViews;
};

} // namespace veltrano
