#pragma once

// One statistic: a caption above its value and unit, the value in large
// semibold digits of equal width ("—" without a value). It keeps its ideal size
// and is one accessibility element that says caption, value and unit.

#include <QString>
#include <QWidget>

#include <optional>

namespace veltrano {

class Caption;
class TabularLabel;
class UnitLabel;

class StatTile : public QWidget {
    Q_OBJECT
public:
    StatTile(const QString& caption, const std::optional<QString>& value, const QString& unit,
             QWidget* parent = nullptr);

    void set(const QString& caption, const std::optional<QString>& value, const QString& unit);
    QString shownValue() const;
    // Caption, value and unit, as a screen reader says them.
    QString spokenText() const;

private:
    Caption* m_caption;
    TabularLabel* m_value;
    UnitLabel* m_unit;
    QString m_captionText;
    QString m_unitText;
};

} // namespace veltrano
