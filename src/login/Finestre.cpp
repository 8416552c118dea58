/*
 * Registers the Finestre resources on the first call only, through a function-local static.
 */
#include "Finestre.h"

#include <QtGlobal>

static void RegistraRisorse()
{
    Q_INIT_RESOURCE(Finestre);
}

void InizializzaRisorseFinestre()
{
    static const bool registrate = (RegistraRisorse(), true);
    Q_UNUSED(registrate)
}
