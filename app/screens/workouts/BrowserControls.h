#pragma once

// The workout browser's controls: the Back button, the tab switch, the search
// field, the length menu, the kind chips, the plan error row, the key hints and
// the bottom bar of the narrow layout. They keep no state of their own: the
// browser sets what they show and hears what the rider does.

#include "screens/WorkoutBrowser.h"
#include "screens/WorkoutPick.h"
#include "shell/FocusRingView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace veltrano {

class AppModel;
class StartRideButton;
namespace BrowserLook {
class TagView;
}

// A plain painted button. Tab brings it the keyboard, with the focus ring
// around `ring`; a click does not, so the list keeps the keys.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRectF&, bool hovered)>;
    PlainButton(QSize size, Paint paint, FocusRingView::Outline ring, QWidget* parent = nullptr);
    QSize sizeHint() const override { return m_size; }
    void setFixedContentSize(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSize m_size;
    Paint m_paint;
    bool m_hovered = false;
};

// The chevron in a faint circle; Ctrl+[ is the screen's.
PlainButton* makeBackButton(QWidget* parent);

class TabSwitch : public QWidget {
    Q_OBJECT
public:
    explicit TabSwitch(QWidget* parent = nullptr);
    void setTab(WorkoutBrowser::Tab tab);
    void setLabelPadding(double padding);
    QAbstractButton* button(WorkoutBrowser::Tab tab) const;

signals:
    void tabChosen(WorkoutBrowser::Tab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    WorkoutBrowser::Tab m_tab = WorkoutBrowser::Tab::ready;
    double m_padding = 12;
    PlainButton* m_week;
    PlainButton* m_ready;
};

// The field's own keys: Return submits and Escape cancels, both claimed
// before any shortcut of the screen sees them. Space types a space.
class SearchLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void submitted();
    void cancelled();
    void focused();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

class SearchField : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);
    SearchLineEdit* edit() const { return m_edit; }
    QAbstractButton* clearButton() const;
    void setQuery(const QString& query);

signals:
    void queryEdited(const QString& query);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    SearchLineEdit* m_edit;
    PlainButton* m_clear;
    QLabel* m_hint;
};

class LengthMenu : public QToolButton {
    Q_OBJECT
public:
    explicit LengthMenu(QWidget* parent = nullptr);
    void setMaxMinutes(std::optional<qint64> minutes);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The menu's choices, "Any length" first.
    QList<QAction*> choices() const;

signals:
    void chosen(std::optional<qint64> minutes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<qint64> m_minutes;
    QList<QAction*> m_actions;
};

class KindChips : public QScrollArea {
    Q_OBJECT
public:
    explicit KindChips(QWidget* parent = nullptr);
    void setKind(std::optional<WorkoutKind> kind);
    QAbstractButton* chip(std::optional<WorkoutKind> kind) const;
    // The chips in the strip's order, "All" first.
    std::vector<QAbstractButton*> chipButtons() const;

signals:
    void kindChosen(std::optional<WorkoutKind> kind);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreCurrent();
    std::optional<WorkoutKind> m_kind;
    std::vector<std::pair<std::optional<WorkoutKind>, PlainButton*>> m_chips;
};

// The app model's error with Retry.
class ErrorRow : public QWidget {
    Q_OBJECT
public:
    explicit ErrorRow(QWidget* parent = nullptr);
    void setError(const std::optional<QString>& error);
    QAbstractButton* retryButton() const { return m_retry; }

signals:
    void retry();

private:
    QLabel* m_text;
    PlainButton* m_retry;
};

// Key hints: a key cap and what it does, side by side.
class KeyHints : public QWidget {
public:
    explicit KeyHints(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The narrow layout's bar: the pick's name, plan tag and summary, Start ride,
// and the key hints.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    BottomBar(AppModel& model, QWidget* parent = nullptr);
    void setPick(const std::optional<WorkoutPick>& pick);
    StartRideButton* startButton() const { return m_start; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_facts;
    QLabel* m_name;
    BrowserLook::TagView* m_tag;
    QLabel* m_summary;
    StartRideButton* m_start;
};

} // namespace veltrano
