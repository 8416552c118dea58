#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The file and printer dialog: the caller sets the filter, start folder and title, shows it, and reads
// the chosen file's full path back from FileName (empty after a cancel).
class DialogoFile
{
public:
    QString Filter; // "Descrizione|pattern|...", see FiltroQt
    QString FileName;
    QString InitDir;
    QString DialogTitle;
    bool PrinterDefault = true;

    void ShowOpen(QWidget* proprietario = nullptr);
    // False when the printer choice was cancelled.
    bool ShowPrinter(QPrinter& stampante, QWidget* proprietario = nullptr);
};

// An image list whose images are found by 1-based index or by key (keys compared regardless of case).
class ListaImmagini
{
public:
    void Aggiungi(const QString& chiave, const QIcon& immagine);
    int Conteggio() const { return static_cast<int>(m_voci.size()); }
    // 0 when no image has the key.
    int Indice(const QString& chiave) const;
    // The empty text outside 1..Conteggio().
    QString Chiave(int indice) const;
    // A null icon outside 1..Conteggio() or for an unknown key.
    QIcon Immagine(int indice) const;
    QIcon Immagine(const QString& chiave) const { return Immagine(Indice(chiave)); }

private:
    struct Voce
    {
        QString chiave;
        QIcon immagine;
    };
    QList<Voce> m_voci;
};

// The service object: the shared file dialog CD and the tree icons VIL1.
class Obj
{
public:
    DialogoFile CD;
    ListaImmagini VIL1;

    static Obj& Corrente();
    // Gives CD back its first state (tests).
    void Reimposta() { CD = DialogoFile(); }

private:
    Obj();
};

// Keys of VIL1, in the order of their indexes 1..12.
const QStringList& ChiaviIconeAlbero();
