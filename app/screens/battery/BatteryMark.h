#pragma once

// A battery level as a compact mark: the level's glyph, the percentage in
// digits of equal width and, when asked and the level is low, the word "Low",
// coloured by the reading's tone. One accessible element named by its spoken
// sentence. Used by the settings rows, the Today tiles and the ride displays.

#include "ble/Battery.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace veltrano {

class BatteryMark : public QWidget {
    Q_OBJECT
public:
    // `size`: the text's size in points (the glyph is one point larger);
    // `spoken`: the accessible name, else the display's own sentence.
    BatteryMark(const BatteryDisplay& display, bool word, double size, std::optional<QString> spoken = std::nullopt,
                QWidget* parent = nullptr);

    void setDisplay(const BatteryDisplay& display);
    void setSpoken(std::optional<QString> spoken);
    const BatteryDisplay& display() const { return m_display; }
    // Whether the word "Low" shows.
    bool showsWord() const;
    // The accessible name.
    QString spokenText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    BatteryDisplay m_display;
    bool m_word;
    double m_size;
    std::optional<QString> m_spoken;
};

} // namespace veltrano
