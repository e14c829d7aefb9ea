/*
 * Stands in for the control around a tab model and turns host calls and signals into lines of
 * text, so that a test can check their order as well as their content. Constructing it attaches it
 * to the model and connects the signals; from then on both append to the same log, which only()
 * filters by prefix. Size, colour and font are fixed, so results do not depend on the desktop.
 */
#pragma once

#include "support/QtPrinters.h"
#include "tabstrip/NotchTabHost.h"
#include "tabstrip/NotchTabModel.h"
#include "tabstrip/TabRect.h"

#include <QStringList>

#include <ostream>

// GoogleTest calls this to show a rectangle in failure messages.
inline void PrintTo(const TabRect& r, std::ostream* os)
{
    *os << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

// A host for the model alone: a fixed client size, and one log of everything
// the model does, in order ("paint", "changed Name", "TabPressed 1",
// "MouseDown", "keys abc", "capture on").
class StripRecorder : public NotchTabHost
{
public:
    // The connections capture this and have no context object to end them, so the model must not
    // emit these signals once the recorder is gone.
    explicit StripRecorder(NotchTabModel& model, QSize size = QSize(400, 300))
        : m_size(size)
    {
        model.setHost(this);
        QObject::connect(&model, &NotchTabModel::TabPressed, [this, &model](qint16 index) {
            log << QStringLiteral("TabPressed %1 (SelectedTab %2)").arg(index).arg(model.SelectedTab());
        });
        // Builds one slot per mouse signal. The slot keeps the bare name pointer, so pass a string
        // literal.
        auto mouse = [this](const char* name) {
            return [this, name](qint16 button, qint16 shift, float x, float y) {
                log << QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(name)).arg(button).arg(shift).arg(x).arg(y);
            };
        };
        QObject::connect(&model, &NotchTabModel::MouseIn, mouse("MouseIn"));
        QObject::connect(&model, &NotchTabModel::MouseOut, mouse("MouseOut"));
        QObject::connect(&model, &NotchTabModel::MouseDown, mouse("MouseDown"));
        QObject::connect(&model, &NotchTabModel::MouseUp, mouse("MouseUp"));
        QObject::connect(&model, &NotchTabModel::propertyChanged,
                         [this](const QString& name) { log << QStringLiteral("changed ") + name; });
    }

    QSize clientSize() const override { return m_size; }
    void paintTabStrip() override { log << QStringLiteral("paint"); }
    void setAccessKeys(const QString& keys) override { log << QStringLiteral("keys ") + keys; }
    bool hasMouseCapture() const override { return m_captured; }
    // Nothing is really captured: hasMouseCapture() repeats the last value set here. A call that
    // changes nothing is logged too.
    void setMouseCapture(bool captured) override
    {
        m_captured = captured;
        log << (captured ? QStringLiteral("capture on") : QStringLiteral("capture off"));
    }
    quint32 ambientBackColor() const override { return 0x00C0D0E0; }
    QString ambientFont() const override { return QStringLiteral("Ambient Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"); }

    // The log entries that start with prefix.
    QStringList only(const QString& prefix) const
    {
        QStringList found;
        for (const QString& entry : log) {
            if (entry.startsWith(prefix)) {
                found << entry;
            }
        }
        return found;
    }

    QStringList log;

private:
    QSize m_size;
    bool m_captured = false;
};
