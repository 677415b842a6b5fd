#include "screens/workouts/BrowserControls.h"

#include "base/Text.h"
#include "screens/Symbols.h"
#include "screens/WorkoutBrowserTexts.h"
#include "screens/common/KeyCap.h"
#include "screens/workouts/BrowserLook.h"
#include "screens/workouts/StartRideButton.h"
#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <QActionGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace veltrano {

using WorkoutBrowser::Tab;

namespace {

int ceilInt(double v) { return int(std::ceil(v)); }

void drawCentred(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

// --- PlainButton ---

PlainButton::PlainButton(QSize size, Paint paint, FocusRingView::Outline ring, QWidget* parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_paint(std::move(paint))
{
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    FocusRingView::attach(this, std::move(ring));
}

void PlainButton::setFixedContentSize(QSize size)
{
    m_size = size;
    setFixedSize(size);
    updateGeometry();
}

void PlainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_paint(painter, QRectF(rect()), m_hovered);
}

void PlainButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PlainButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

PlainButton* makeBackButton(QWidget* parent)
{
    auto* button = new PlainButton(QSize(26, 26), [](QPainter& p, const QRectF& r, bool) {
        p.setPen(Qt::NoPen);
        p.setBrush(Look::white(0.1));
        p.drawEllipse(r);
        drawCentred(p, r, Fonts::symbol(13), Look::color(Theme::Color::primaryText), Symbols::glyph(u"chevron.left"));
    }, FocusRingView::circle(), parent);
    button->setToolTip(text("Back"));
    button->setAccessibleName(text("Back"));
    return button;
}

// --- TabSwitch ---

namespace {
QFont tabFont(bool current) { return Fonts::text(12, current ? QFont::DemiBold : QFont::Medium); }
QString tabTitle(Tab tab) { return tab == Tab::week ? text("This week") : text("Ready-made"); }
} // namespace

TabSwitch::TabSwitch(QWidget* parent)
    : QWidget(parent)
{
    auto make = [this](Tab tab) {
        auto* b = new PlainButton(QSize(10, 22), [this, tab](QPainter& p, const QRectF& r, bool) {
            const bool current = m_tab == tab;
            if (current)
                p.fillPath(Look::continuousRect(r, 6), Look::color(Theme::Color::thumb));
            drawCentred(p, r, tabFont(current),
                        Look::color(current ? Theme::Color::primaryText : Theme::Color::secondaryText), tabTitle(tab));
        }, FocusRingView::roundedRect(6), this);
        b->setAccessibleName(tabTitle(tab));
        b->setCheckable(true);
        connect(b, &QAbstractButton::clicked, this, [this, tab] { emit tabChosen(tab); });
        return b;
    };
    m_week = make(Tab::week);
    m_ready = make(Tab::ready);
    relayout();
}

QAbstractButton* TabSwitch::button(Tab tab) const { return tab == Tab::week ? m_week : m_ready; }

void TabSwitch::setTab(Tab tab)
{
    m_tab = tab;
    m_week->setChecked(tab == Tab::week);
    m_ready->setChecked(tab == Tab::ready);
    relayout();
    update();
}

void TabSwitch::setLabelPadding(double padding)
{
    m_padding = padding;
    relayout();
}

void TabSwitch::relayout()
{
    double x = 2;
    for (Tab tab : {Tab::week, Tab::ready}) {
        PlainButton* b = tab == Tab::week ? m_week : m_ready;
        // Wide enough for the semibold text, so the switch keeps its size.
        const int w = ceilInt(QFontMetricsF(tabFont(true)).horizontalAdvance(tabTitle(tab)) + 2 * m_padding);
        b->setFixedContentSize(QSize(w, 22));
        b->move(int(x), 2);
        b->update();
        x += w + 2;
    }
    setFixedSize(int(x), 26);
}

void TabSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(QRectF(rect()), 8), QColor(0, 0, 0, 77));
}

// --- search ---

bool SearchLineEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SearchLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit submitted();
        event->accept();
        return;
    case Qt::Key_Escape:
        emit cancelled();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void SearchLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focused();
}

SearchField::SearchField(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(28);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    auto* glass = BrowserLook::label(Symbols::glyph(u"magnifyingglass"), 12, Theme::Color::tertiaryText);
    glass->setFont(Fonts::symbol(13));
    row->addWidget(glass);
    m_edit = new SearchLineEdit;
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(text("Search"));
    m_edit->setFont(Fonts::text(13));
    m_edit->setAccessibleName(text("Search"));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    row->addWidget(m_edit, 1);
    // The ring goes around the whole field, symbol and hint included.
    FocusRingView::attach(m_edit, [](const QWidget& edit) {
        const QWidget* field = edit.parentWidget();
        return FocusRing::Outline{FocusRing::Shape::roundedRect, QRectF(field->rect()).translated(-QPointF(edit.pos())),
                                  8, FocusRing::Placement::outside};
    });
    m_clear = new PlainButton(QSize(16, 16), [](QPainter& p, const QRectF& r, bool) {
        drawCentred(p, r, Fonts::symbol(13), Look::color(Theme::Color::tertiaryText),
                    Symbols::glyph(u"xmark.circle.fill"));
    }, FocusRingView::circle());
    m_clear->setAccessibleName(text("Clear search"));
    row->addWidget(m_clear);
    m_hint = BrowserLook::label(text("Ctrl+F"), 11, Theme::Color::tertiaryText, QFont::Medium);
    row->addWidget(m_hint);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
        refresh();
        emit queryEdited(t);
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        // Pressed from the keyboard, the button goes: the keys go back to the text.
        if (m_clear->hasFocus())
            m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->clear();
        refresh();
        emit queryEdited(QString());
    });
    refresh();
}

QAbstractButton* SearchField::clearButton() const { return m_clear; }

void SearchField::setQuery(const QString& query)
{
    if (m_edit->text() != query)
        m_edit->setText(query);
    refresh();
}

void SearchField::refresh()
{
    const bool empty = m_edit->text().isEmpty();
    m_clear->setVisible(!empty);
    m_hint->setVisible(empty);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(Look::continuousRect(r, 8), Look::white(0.1));
    painter.setPen(QPen(BrowserLook::hairline(), 1));
    painter.drawPath(Look::continuousRect(r, 8));
}

// --- length menu ---

namespace {
QFont lengthFont() { return Fonts::text(12, QFont::Medium); }
} // namespace

LengthMenu::LengthMenu(QWidget* parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    FocusRingView::attach(this, FocusRingView::roundedRect(8));
    setPopupMode(QToolButton::InstantPopup);
    setFixedHeight(28);
    auto* menu = new QMenu(this);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    std::vector<std::optional<qint64>> values{std::nullopt};
    for (qint64 m : WorkoutBrowser::lengthChoices)
        values.push_back(m);
    for (const auto& value : values) {
        QAction* action = menu->addAction(WorkoutBrowserText::lengthName(value));
        action->setCheckable(true);
        action->setChecked(!value);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] { emit chosen(value); });
        m_actions << action;
    }
    setMenu(menu);
    setAccessibleName(WorkoutBrowserText::lengthName(std::nullopt));
}

QList<QAction*> LengthMenu::choices() const { return m_actions; }

void LengthMenu::setMaxMinutes(std::optional<qint64> minutes)
{
    m_minutes = minutes;
    const QString name = WorkoutBrowserText::lengthName(minutes);
    for (QAction* a : m_actions)
        a->setChecked(a->text() == name);
    setAccessibleName(name);
    updateGeometry();
    update();
}

QSize LengthMenu::sizeHint() const
{
    const double w = 10 + TabularText::width(lengthFont(), WorkoutBrowserText::lengthName(m_minutes)) + 4
                     + QFontMetricsF(Fonts::symbol(10)).horizontalAdvance(Symbols::glyph(u"chevron.up.chevron.down"))
                     + 8;
    return QSize(ceilInt(w), 28);
}

void LengthMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(QRectF(rect()), 8), Look::white(0.1));
    const QString name = WorkoutBrowserText::lengthName(m_minutes);
    const QFont f = lengthFont();
    const QFontMetricsF metrics(f);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(Look::color(m_minutes ? Theme::Color::link : Theme::Color::primaryText));
    TabularText::draw(painter, QPointF(10, baseline), f, name);
    const double x = 10 + TabularText::width(f, name) + 4;
    drawCentred(painter, QRectF(x, 0, width() - 8 - x, height()), Fonts::symbol(10),
                Look::color(Theme::Color::tertiaryText), Symbols::glyph(u"chevron.up.chevron.down"));
}

// --- kind chips ---

namespace {
QFont chipFont(bool current) { return Fonts::text(12, current ? QFont::DemiBold : QFont::Medium); }
} // namespace

KindChips::KindChips(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(24);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    std::vector<std::pair<std::optional<WorkoutKind>, QString>> chips{{std::nullopt, text("All")}};
    for (WorkoutKind k : kAllWorkoutKinds)
        chips.emplace_back(k, WorkoutText::kind(k));
    for (const auto& [kind, title] : chips) {
        const int w = ceilInt(QFontMetricsF(chipFont(true)).horizontalAdvance(title) + 20);
        auto* chip = new PlainButton(QSize(w, 24), [this, kind, title](QPainter& p, const QRectF& r, bool) {
            const bool current = m_kind == kind;
            p.fillPath(Look::capsule(r), current ? Look::color(Theme::Color::accent) : Look::white(0.1));
            drawCentred(p, r, chipFont(current), current ? QColor(Qt::white) : Look::color(Theme::Color::secondaryText),
                        title);
        }, FocusRingView::capsule());
        chip->setAccessibleName(title);
        chip->setCheckable(true);
        chip->installEventFilter(this);
        connect(chip, &QAbstractButton::clicked, this, [this, kind] { emit kindChosen(kind); });
        row->addWidget(chip);
        m_chips.emplace_back(kind, chip);
    }
    row->addStretch();
    setWidget(strip);
    setWidgetResizable(false);
    strip->adjustSize();
    viewport()->setAutoFillBackground(false);
    // The strip is as high as its chips: their rings stand over it, and the
    // chip Tab reaches is scrolled into view.
    FocusRingView::letRingsOut(this);
    setKind(std::nullopt);
}

bool KindChips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* chip = qobject_cast<QWidget*>(watched))
            ensureWidgetVisible(chip, 8, 0);
    return QScrollArea::eventFilter(watched, event);
}

std::vector<QAbstractButton*> KindChips::chipButtons() const
{
    std::vector<QAbstractButton*> out;
    for (const auto& [kind, button] : m_chips)
        out.push_back(button);
    return out;
}

QAbstractButton* KindChips::chip(std::optional<WorkoutKind> kind) const
{
    for (const auto& [k, b] : m_chips)
        if (k == kind)
            return b;
    return nullptr;
}

void KindChips::setKind(std::optional<WorkoutKind> kind)
{
    const bool changed = kind != m_kind;
    m_kind = kind;
    for (const auto& [k, b] : m_chips) {
        b->setChecked(k == kind);
        b->update();
    }
    if (changed)
        centreCurrent();
}

void KindChips::centreCurrent()
{
    QAbstractButton* current = chip(m_kind);
    if (!current)
        return;
    // Without animation: the bar jumps to the chip's centre.
    const int target = current->geometry().center().x() - viewport()->width() / 2;
    horizontalScrollBar()->setValue(std::clamp(target, 0, horizontalScrollBar()->maximum()));
}

void KindChips::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    centreCurrent();
}

void KindChips::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    centreCurrent();
}

// --- error row ---

ErrorRow::ErrorRow(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 8, 18, 8);
    row->setSpacing(8);
    auto* symbol = BrowserLook::label(Symbols::glyph(u"exclamationmark.circle.fill"), 12, Theme::Color::red);
    symbol->setFont(Fonts::symbol(13));
    row->addWidget(symbol);
    m_text = BrowserLook::label(QString(), 12, Theme::Color::secondaryText);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_text, 1);
    const QString retry = text("Retry");
    const QFont f = Fonts::text(12);
    m_retry = new PlainButton(QSize(ceilInt(QFontMetricsF(f).horizontalAdvance(retry)) + 2, 18),
                              [retry, f](QPainter& p, const QRectF& r, bool) {
                                  drawCentred(p, r, f, Look::color(Theme::Color::link), retry);
                              },
                              FocusRingView::roundedRect(4));
    m_retry->setAccessibleName(retry);
    connect(m_retry, &QAbstractButton::clicked, this, &ErrorRow::retry);
    row->addWidget(m_retry);
    setVisible(false);
}

void ErrorRow::setError(const std::optional<QString>& error)
{
    m_text->setText(error.value_or(QString()));
    m_text->setToolTip(error ? error->toHtmlEscaped() : QString());
    setVisible(error.has_value());
}

// --- key hints ---

namespace {
struct Hint {
    QString key;
    QString label;
};
std::vector<Hint> hints()
{
    return {{QStringLiteral("\u2191\u2193"), text("Select")},
            {text("Space"), text("Preview")},
            {text("Ctrl+F"), text("Search")}};
}
QFont hintFont() { return Fonts::text(11); }
} // namespace

KeyHints::KeyHints(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize KeyHints::sizeHint() const
{
    double w = 0;
    for (const Hint& h : hints())
        w += KeyCap::capSize(h.key).width() + 5 + QFontMetricsF(hintFont()).horizontalAdvance(h.label) + 14;
    return QSize(ceilInt(w - 14), 17);
}

void KeyHints::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    double x = 0;
    const QFontMetricsF metrics(hintFont());
    for (const Hint& h : hints()) {
        const QSizeF cap = KeyCap::capSize(h.key);
        KeyCap::paint(painter, QRectF(QPointF(x, (height() - cap.height()) / 2), cap), h.key);
        x += cap.width() + 5;
        painter.setFont(hintFont());
        painter.setPen(Look::color(Theme::Color::tertiaryText));
        painter.drawText(QPointF(x, (height() - metrics.height()) / 2 + metrics.ascent()), h.label);
        x += metrics.horizontalAdvance(h.label) + 14;
    }
}

// --- bottom bar ---

BottomBar::BottomBar(AppModel& model, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 14, 12);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_facts = new QWidget;
    auto* facts = new QVBoxLayout(m_facts);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(3);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name = BrowserLook::label(QString(), 13, Theme::Color::primaryText, QFont::DemiBold);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameRow->addWidget(m_name, 1);
    m_tag = new BrowserLook::TagView;
    nameRow->addWidget(m_tag);
    facts->addLayout(nameRow);
    m_summary = BrowserLook::label(QString(), 11, Theme::Color::tertiaryText);
    facts->addWidget(m_summary);
    row->addWidget(m_facts, 1);
    row->addStretch(0);
    m_start = new StartRideButton(model);
    row->addWidget(m_start);
    column->addLayout(row);
    column->addWidget(new KeyHints);
    setPick(std::nullopt);
}

void BottomBar::setPick(const std::optional<WorkoutPick>& pick)
{
    m_facts->setVisible(pick.has_value());
    m_start->setPickEnabled(pick.has_value());
    if (!pick)
        return;
    m_name->setText(pick->name);
    m_tag->setTag(pick->planTag());
    m_summary->setText(pick->summary());
    m_facts->setAccessibleName(pick->name + QStringLiteral(", ") + pick->planTag().text + QStringLiteral(", ")
                               + pick->summary());
}

void BottomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), BrowserLook::hairline());
}

} // namespace veltrano
