#pragma once

#include "AlertRecord.h"

#include <QString>
#include <QVariantList>

class ControlObject;

// Serves the program's one alert operation, ShowAlert (0x60030027: alert
// record, 32-bit integer, string, all by reference), on a hosted tray alert
// control: the record's fields become the control's properties and the
// arguments of its OpenIt. The fields used:
//   gradient -> GradientAdjustment      backColor -> BackColor
//   foreColor -> ForeColor              textInset -> TextInset
//   startTransparency, endTransparency -> StartTransparency, EndTransparency
//   font -> Font                        text -> OpenIt's Caption
//   clickReturn -> ClickReturn          picture -> picIMAGE
//   closeButton -> CloseButton          closeDelay -> CloseDelay
//   playSound and soundFile -> PlaySound and SoundList: the control plays its
//   own sound of the kind the file is named after ("alert", "email",
//   "online", "type"), and only when playSound is set and the file is there,
//   so removing the file silences the alerts.
// The other fields are kept for the record's layout and not used.
class TrayAlertAdapter
{
public:
    static constexpr qint32 ShowAlertId = 0x60030027;

    explicit TrayAlertAdapter(ControlObject* control)
        : m_control(control)
    {
    }

    // Returns 0 or an error number with its description in error.
    qint32 invoke(qint32 dispId, QVariantList& args, QString& error);
    qint32 ShowAlert(const AlertRecord& record, QString& error);

    // The control sound for a sound file, by its name; 0 for none.
    static qint32 soundFor(const QString& soundFile);

private:
    qint32 put(qint32 dispId, const QVariant& value, QString& error);

    ControlObject* m_control;
};
