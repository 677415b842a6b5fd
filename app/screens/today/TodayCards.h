#pragma once

// The ride cards of the Today screen, one for each kind of ride choice. Each is
// a pure view of its inputs; they have no background of their own.

#include "ride/FinishedRide.h"
#include "workout/LoadedWorkout.h"
#include "workout/Models.h"
#include "workout/WorkoutCatalog.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace veltrano {

class CapsuleButton;
class Glyph;
class ProfileChartView;
class RideChartView;
class Tag;

// The selected planned workout: type icon, name, length line, the adjusted tag,
// its profile, its step lines and its description.
class WorkoutCardView : public QWidget {
    Q_OBJECT
public:
    WorkoutCardView(const LoadedWorkout& workout, const PlannedSession& session, std::optional<qint64> ftp,
                QWidget* parent = nullptr);

    Glyph* icon() const { return m_icon; }
    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    Tag* adjustedTag() const { return m_adjusted; }
    ProfileChartView* profile() const { return m_profile; }
    QStringList stepLines() const { return m_lines; }
    // Null without a description.
    QLabel* description() const { return m_description; }

private:
    Glyph* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    Tag* m_adjusted = nullptr;
    ProfileChartView* m_profile;
    QStringList m_lines;
    QLabel* m_description = nullptr;
};

// A built-in workout picked instead of the plan.
class CatalogCardView : public QWidget {
    Q_OBJECT
public:
    CatalogCardView(const CatalogWorkout& workout, std::optional<qint64> ftp, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    RideChartView* chart() const { return m_chart; }
    QStringList rows() const { return m_rows; }

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    RideChartView* m_chart;
    QStringList m_rows;
};

// A free ride without targets.
class FreeRideCardView : public QWidget {
    Q_OBJECT
public:
    explicit FreeRideCardView(QWidget* parent = nullptr);

    Glyph* icon() const { return m_icon; }
    QLabel* title() const { return m_title; }
    QLabel* line() const { return m_line; }

private:
    Glyph* m_icon;
    QLabel* m_title;
    QLabel* m_line;
};

// The ride already finished today, with its statistics and its intervals or profile.
class FinishedRideCardView : public QWidget {
    Q_OBJECT
public:
    explicit FinishedRideCardView(const FinishedRide& ride, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    // What shows below the statistics; null for nothing.
    QWidget* detail() const { return m_detail; }

private:
    QLabel* m_title;
    QWidget* m_detail = nullptr;
};

// Nothing planned today, with a way to ride free.
class EmptyRideCardView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyRideCardView(std::function<void()> chooseFreeRide, QWidget* parent = nullptr);

    CapsuleButton* freeRideButton() const { return m_freeRide; }

private:
    CapsuleButton* m_freeRide;
};

} // namespace veltrano
