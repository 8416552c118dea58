/*
 * Holds the services shared by the windows: the dialog object, which passes its fields to
 * Dialoghi, and the icon list, filled once when Obj::Corrente() first builds the object.
 */
#include "common/Obj.h"

#include "common/Risorse.h"
#include "platform/Dialoghi.h"

#include <QStringList>

const QStringList& ChiaviIconeAlbero()
{
    // The order matters: the position in this list becomes the 1-based index of the icon, so a key
    // put in the middle shifts those after it.
    static const QStringList chiavi = {
        QStringLiteral("#Ricevuta"), QStringLiteral("#Restesa"), QStringLiteral("#Archiviata"),
        QStringLiteral("#Commessa"), QStringLiteral("#Out"),     QStringLiteral("#In"),
        QStringLiteral("#SH"),       QStringLiteral("#N"),       QStringLiteral("#DUL"),
        QStringLiteral("#L"),        QStringLiteral("#DUN"),     QStringLiteral("#DM"),
    };
    return chiavi;
}

void DialogoFile::ShowOpen(QWidget* proprietario)
{
    // Filter, InitDir and DialogTitle stay set after the call, so the next user of a shared object
    // inherits what it does not set itself.
    FileName = Dialoghi::Corrente().ApriFileDialogo(proprietario, Filter, InitDir, DialogTitle);
}

bool DialogoFile::ShowPrinter(QPrinter& stampante, QWidget* proprietario)
{
    return Dialoghi::Corrente().StampanteDialogo(proprietario, stampante);
}

void ListaImmagini::Aggiungi(const QString& chiave, const QIcon& immagine)
{
    m_voci << Voce{chiave, immagine};
}

int ListaImmagini::Indice(const QString& chiave) const
{
    // The first match wins if a key was added twice. Position 0 gives index 1, which keeps 0 free
    // for "not found".
    for (qsizetype i = 0; i < m_voci.size(); ++i)
        if (m_voci[i].chiave.compare(chiave, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

QString ListaImmagini::Chiave(int indice) const
{
    return indice >= 1 && indice <= Conteggio() ? m_voci[indice - 1].chiave : QString();
}

QIcon ListaImmagini::Immagine(int indice) const
{
    return indice >= 1 && indice <= Conteggio() ? m_voci[indice - 1].immagine : QIcon();
}

Obj::Obj()
{
    // The icon paths below point into the compiled resources, so these are registered first.
    InizializzaRisorse();
    // mid(1) drops the '#': "#Out" loads ":/icone/Out.png".
    for (const QString& chiave : ChiaviIconeAlbero())
        VIL1.Aggiungi(chiave, QIcon(QStringLiteral(":/icone/") + chiave.mid(1) + QStringLiteral(".png")));
}

Obj& Obj::Corrente()
{
    static Obj obj;
    return obj;
}
