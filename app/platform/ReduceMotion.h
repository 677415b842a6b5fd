#pragma once

// Whether the desktop asks for less motion. Views read it before they start a
// pulse, a bounce or a transition; with it on, a change applies at once. The
// shell keeps it in step with the desktop's setting; tests and the screenshot
// program set it themselves.

#include <QObject>

namespace veltrano {

class ReduceMotion : public QObject {
    Q_OBJECT
public:
    // The one instance of the process.
    static ReduceMotion& shared();
    static bool isOn() { return shared().m_on; }

    void setOn(bool on);

signals:
    void changed(bool on);

private:
    bool m_on = false;
};

} // namespace veltrano
