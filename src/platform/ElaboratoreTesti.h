#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A word-processor document filled in place: the text of its named bookmarks is replaced and the
// result saved under a new name, all inside the program. Reads and writes Office Open XML
// (.docx/.dotx) and OpenDocument text (.odt/.ott); a legacy binary Word file (.doc) is converted to
// .docx first through LibreOffice, when it is installed.
//
//   ElaboratoreTesti doc;
//   if (!doc.Apri(modello)) { mostra(doc.Errore()); return; }
//   if (doc.Esiste("SOggetto")) doc.ImpostaTesto("SOggetto", oggetto);
//   if (!doc.Salva(destinazione)) mostra(doc.Errore());
//
// The bookmark keeps enclosing its new text, so a later reader finds the value under the same name.
class ElaboratoreTesti
{
public:
    enum class Formato { Nessuno, Docx, Odt };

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
    // Replaces the bookmark's text; "\r\n", "\r" and "\n" become line breaks. False for an unknown
    // bookmark, which is left alone.
    bool ImpostaTesto(const QString& nome, const QString& testo);

    // Writes the document to `percorso`, as a document or a template according to the extension
    // (.dotx and .ott give a template, anything else a document of the format read). The old file
    // at that place is replaced whole or left as it was.
    bool Salva(const QString& percorso);

    // The LibreOffice program used for legacy files, empty when none is installed. Tests may point it
    // elsewhere.
    static QString ProgrammaOffice();
    static void ImpostaProgrammaOffice(const QString& programma);

private:
    struct Voce
    {
        QString nome;
        QByteArray dati;
        bool compressa = true;
    };

    bool Leggi(const QString& percorso);
    bool ConvertiDaDoc(const QString& percorso);
    // The XML parts that may hold bookmarks.
    QList<int> PartiTesto() const;
    bool Fallisci(const QString& errore);

    QList<Voce> m_voci;
    Formato m_formato = Formato::Nessuno;
    QString m_errore;
};
