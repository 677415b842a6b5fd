#pragma once

// Offers the ride a checkpoint kept after the program stopped unexpectedly:
// what it was and how far it got, "Resume ride (paused N min)" (Return) and
// "End ride".

#include "ride/Checkpoint.h"

#include <QWidget>

class QAbstractButton;

namespace veltrano {

class AppModel;
class Clock;
class Hero;

class ResumeView : public QWidget {
    Q_OBJECT
public:
    ResumeView(AppModel& model, RideCheckpoint checkpoint, const Clock& clock, QWidget* parent = nullptr);

    Hero* hero() const { return m_hero; }
    QAbstractButton* resumeButton() const { return m_resume; }
    QAbstractButton* endButton() const { return m_end; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppModel& m_model;
    RideCheckpoint m_checkpoint;
    const Clock& m_clock;
    Hero* m_hero;
    QAbstractButton* m_resume;
    QAbstractButton* m_end;
};

} // namespace veltrano
