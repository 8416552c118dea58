#include "Finestre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentraFinestra(QWidget* finestra)
{
    QScreen* schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const QRect area = schermo->availableGeometry();
    finestra->move(area.center() - QPoint(finestra->width() / 2, finestra->height() / 2));
}

static void RegistraRisorse()
{
    Q_INIT_RESOURCE(Finestre);
}

void InizializzaRisorseFinestre()
{
    static const bool registrate = (RegistraRisorse(), true);
    Q_UNUSED(registrate)
}
