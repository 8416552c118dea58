/*
 * Registers the Risorse resource set once, from a global function because Q_INIT_RESOURCE does not
 * work inside a namespace.
 */
#include "common/Risorse.h"

#include <QtGlobal>

static void RegistraRisorse()
{
    Q_INIT_RESOURCE(Risorse);
}

void InizializzaRisorse()
{
    static const bool registrate = (RegistraRisorse(), true);
    Q_UNUSED(registrate)
}
