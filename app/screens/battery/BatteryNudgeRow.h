#pragma once

// The low-battery warning under the Today devices card: a hairline, then a red
// warning sign, "<device> is at <level>. It may drop out mid-ride." on one line
// (cut short when too long) and an OK button that runs `dismiss`.

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace veltrano {

class BatteryNudgeRow : public QWidget {
    Q_OBJECT
public:
    BatteryNudgeRow(const QString& device, const QString& level, std::function<void()> dismiss,
                    QWidget* parent = nullptr);

    // The sentence in full, as the label shows it when it fits.
    QString sentence() const { return m_sentence; }
    QAbstractButton* okButton() const { return m_ok; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_sentence;
    QLabel* m_text;
    QAbstractButton* m_ok;
};

} // namespace veltrano
