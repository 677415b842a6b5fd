#pragma once

// The card on the ride summary that says what became of the ride's file and
// upload. It follows the upload live: the rows are built again whenever the
// upload queue, the upload list's save error or the token changes. A change of
// the ride's upload job moves the card's height with the shared spring and
// fades the new rows in, unless Reduce Motion is on; the rows themselves are in
// place at once.

#include "files/UploadQueue.h"
#include "ride/RideOutcome.h"
#include "screens/UploadCard.h"
#include "screens/summary/DonePanel.h"

#include <vector>

namespace veltrano {

class AppModel;
class FileReveal;
class HeightSpring;
class Motion;
class RideStore;
class StatusRow;

class UploadStatusCard : public DonePanel {
    Q_OBJECT
public:
    // Animations run through `motion`; without one, through Qt's animations.
    UploadStatusCard(AppModel& model, RideOutcome outcome, const RideStore& store, FileReveal& reveal, bool compact,
                     QWidget* parent = nullptr, Motion* motion = nullptr);

    void setCompact(bool compact);
    const std::vector<UploadCard::Row>& rows() const { return m_rows; }
    const std::vector<StatusRow*>& rowViews() const { return m_rowViews; }
    // Whether the card's height is moving with the spring.
    bool moving() const;

    // Reveals the ride's FIT file where it lies now, else the folder that
    // would hold it.
    void showInFiles();
    // What "Show in Files" would reveal now.
    UploadCard::RevealTarget revealTarget() const;

signals:
    // The rows were made anew, and with them their buttons.
    void rowsRebuilt();

private:
    void refresh();
    void act(UploadCard::Action action);

    AppModel& m_model;
    RideOutcome m_outcome;
    const RideStore& m_store;
    FileReveal& m_reveal;
    bool m_compact;
    Motion& m_motion;
    HeightSpring* m_height;
    std::optional<UploadJob> m_job;
    QString m_folderHint;
    std::vector<UploadCard::Row> m_rows;
    std::vector<StatusRow*> m_rowViews;
};

} // namespace veltrano
