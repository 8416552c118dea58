#include "registration/Editing.h"

#include "common/Comuni.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Editing::Editing(QString& destinazione, QWidget* proprietario, const QString& tabella, const QString& colonna)
    : QDialog(proprietario,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_destinazione(destinazione)
{
    setObjectName(QStringLiteral("Editing"));
    setWindowTitle(QString());
    txtValoreCampo = new QLineEdit(this);
    txtValoreCampo->setObjectName(QStringLiteral("txtValoreCampo"));
    txtValoreCampo->setMinimumWidth(240);
    if (!colonna.isEmpty())
        LimitaAllaColonna(txtValoreCampo, tabella, colonna);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    auto* riga = new QHBoxLayout(this);
    riga->addWidget(txtValoreCampo);
    riga->addWidget(cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (!txtValoreCampo->text().isEmpty())
            m_destinazione = txtValoreCampo->text();
        accept();
    });
    adjustSize();
    setFixedSize(size());
    if (proprietario) {
        const QWidget* finestra = proprietario->window();
        move(finestra->geometry().center() - rect().center());
    }
}

void Editing::Chiedi(QString& destinazione, QWidget* proprietario, const QString& tabella, const QString& colonna)
{
    Editing box(destinazione, proprietario, tabella, colonna);
    box.exec();
}
