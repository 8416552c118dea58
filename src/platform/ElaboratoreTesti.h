#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// A word-processor document filled in place: the text of its named bookmarks is replaced and the
// result saved under a new name, all inside the program. Reads and writes Office Open XML
// (.docx/.dotx) and OpenDocument text (.odt/.ott); a legacy binary Word file (.doc) is converted to
// .docx first through LibreOffice, when it is installed.
//
//   ElaboratoreTesti doc;
//   if (!doc.Apri(modello)) { mostra(doc.Errore()); return; }
//   QHash<QString, QString> testi;
//   if (doc.Esiste("SOggetto")) testi["SOggetto"] = oggetto;
//   if (!doc.ImpostaTesti(testi) || !doc.Salva(destinazione)) mostra(doc.Errore());
//
// The bookmark keeps enclosing its new text, so a later reader finds the value under the same name.
// The work grows with the size of the document only: each part is read once to open it and once more
// to fill all its bookmarks. An object may be handed from one thread to another between calls.
class ElaboratoreTesti
{
public:
    enum class Formato { Nessuno, Docx, Odt };

    // What a template may unpack to, checked on the bytes as they come out of the archive: a letter
    // or a fax is a few hundred KiB, so beyond this it is a damaged or hostile archive, refused with
    // a message before it can fill the memory or hold the program up.
    static constexpr qint64 LimiteParte = 32LL * 1024 * 1024;
    static constexpr qint64 LimiteContenuto = 64LL * 1024 * 1024;
    // The same for the shape of a template: a letter has a few dozen entries, its elements nest a few
    // dozen deep (tables in tables, text boxes) and hold a few dozen attributes at most (namespace
    // declarations on the root). Each entry and each open element costs memory and time whatever
    // its bytes, and reading one element takes time growing with the square of its attributes. The
    // entries are counted from the archive's directory before any is unpacked, the attributes on a
    // part's text before it is read, the depth while it is read.
    static constexpr int LimiteVoci = 1000;
    static constexpr int LimiteProfondita = 256;
    static constexpr int LimiteAttributi = 256;

    // Loads the document; false with Errore() set when it cannot be read or is not a word-processor
    // file.
    bool Apri(const QString& percorso);
    const QString& Errore() const { return m_errore; }
    Formato formato() const { return m_formato; }

    // Bookmark names in the order they stand in the document (body, then headers and footers).
    QStringList Segnalibri() const;
    bool Esiste(const QString& nome) const;
    // The bookmark's text now: line breaks as "\n", tabs as "\t". Empty for an unknown bookmark.
    QString Testo(const QString& nome) const;
    // Replaces the text of each bookmark named in `testi` (the first of that name), in one pass over
    // each part that holds any of them; "\r\n", "\r" and "\n" become line breaks, and what a document
    // cannot hold (control characters, halves of a surrogate pair) is dropped. Names the document
    // lacks, and a bookmark whose end is missing, are left alone; `riempiti` gets the names filled.
    // False with Errore() set when a part could not be written.
    bool ImpostaTesti(const QHash<QString, QString>& testi, QSet<QString>* riempiti = nullptr);
    // The same for one bookmark; false when it was not filled.
    bool ImpostaTesto(const QString& nome, const QString& testo);

    // Writes the document to `percorso`, as a document or a template according to the extension
    // (.dotx and .ott give a template, anything else a document of the format read). The old file
    // at that place is replaced whole or left as it was.
    bool Salva(const QString& percorso);

    // The LibreOffice program used for legacy files, empty when none is installed. Tests may point it
    // elsewhere.
    static QString ProgrammaOffice();
    static void ImpostaProgrammaOffice(const QString& programma);

    // Called with 0..100 as Apri, ImpostaTesti and Salva go on, from the thread that runs them.
    void ImpostaAvanzamento(std::function<void(int percentuale)> avanzamento);

private:
    struct Voce
    {
        QString nome;
        QByteArray dati;
        bool compressa = true;
        QSet<QString> segnalibri; // of a part that may hold them
    };

    bool Leggi(const QString& percorso);
    bool ConvertiDaDoc(const QString& percorso);
    // The XML parts that may hold bookmarks, the body first.
    QList<int> PartiTesto() const;
    bool Fallisci(const QString& errore);
    // Reports `fatto` of `totale` as the share between `da` and `a` percent.
    void Avanza(qint64 fatto, qint64 totale, int da = 0, int a = 100);

    QList<Voce> m_voci;
    QList<int> m_parti;
    QStringList m_segnalibri;
    QSet<QString> m_nomi;
    Formato m_formato = Formato::Nessuno;
    QString m_errore;
    std::function<void(int)> m_avanzamento;
    int m_percentuale = -1;
};
