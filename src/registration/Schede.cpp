/*
 * Builds each part of the registration window from its generated form, then removes from the two
 * tabs the fields that do not apply to them.
 */
#include "registration/Schede.h"

#include "ui_Catalogazione.h"
#include "ui_Distribuzione.h"
#include "ui_SchedaAcquisizione.h"
#include "ui_SchedaGestione.h"

Catalogazione::Catalogazione(QWidget* parent) : QGroupBox(parent), m_ui(new Ui::Catalogazione)
{
    m_ui->setupUi(this);
}

// Defined here, where the Ui class is complete, because QScopedPointer must delete it.
Catalogazione::~Catalogazione() = default;

Distribuzione::Distribuzione(QWidget* parent) : QGroupBox(parent), m_ui(new Ui::Distribuzione)
{
    m_ui->setupUi(this);
}

Distribuzione::~Distribuzione() = default;

SchedaAcquisizione::SchedaAcquisizione(QWidget* parent) : QWidget(parent), m_ui(new Ui::SchedaAcquisizione)
{
    m_ui->setupUi(this);
    // The notes belong to a stored document only.
    delete m_ui->FrameCatalogazione->findChild<QWidget*>(QStringLiteral("txtAnnotazioni"));
    // If no child has this name, findChild gives null and the delete does nothing, so a renamed
    // field would stay visible without any error.
    delete m_ui->FrameCatalogazione->findChild<QWidget*>(QStringLiteral("txtNoteSystemManager"));
}

SchedaAcquisizione::~SchedaAcquisizione() = default;

SchedaGestione::SchedaGestione(QWidget* parent) : QWidget(parent), m_ui(new Ui::SchedaGestione)
{
    m_ui->setupUi(this);
    // The unit buttons serve a new document's distribution only.
    delete m_ui->FrameDistribuzione->findChild<QWidget*>(QStringLiteral("Unita"));
}

SchedaGestione::~SchedaGestione() = default;
