#pragma once

// The demonstration files: word-processor templates, the stamp, the flow diagram, the documents.

#include <QDate>
#include <QString>
#include <QStringList>

// One piece of a template paragraph: plain text, or a bookmark with its placeholder text.
struct PezzoTesto
{
    QString testo;
    QString segnalibro; // empty for plain text
    bool grassetto = false;
};

struct ParagrafoTesto
{
    QList<PezzoTesto> pezzi;
    enum Allineamento { Sinistra, Centro, Destra } allineamento = Sinistra;
    int dimensione = 0;   // font size in points, 0 for the default
    int spazioDopo = 120; // twentieths of a point
};

// Writes a minimal word-processor document (.docx) with the paragraphs; false when it cannot be written.
bool ScriviDocx(const QString& percorso, const QList<ParagrafoTesto>& paragrafi);

// The paragraphs of a letter or a fax template, carrying the fifteen composition bookmarks. Without a job
// order the job-order bookmarks stand in a discreet reference line, empty when composed.
QList<ParagrafoTesto> ModelloLettera(const QString& titolo, bool fax, bool commessa, const QString& corpo);

// The protocol stamp: a bitmap with room for the date and the protocol label.
bool ScriviTimbro(const QString& percorso);

// The document-flow diagram as a one-page PDF.
bool ScriviSchemaFlusso(const QString& percorso);

// The e-mail template.
bool ScriviEml(const QString& percorso);

// What a stored demonstration document shows.
struct ContenutoDocumento
{
    QString etichetta;        // protocol label, "00001-2007"
    QStringList intestazione; // letterhead of who wrote it: name first
    QStringList destinatario; // address block
    QDate data;
    QString riferimenti;
    QString oggetto;
    QStringList righe; // the body, one paragraph each
    QString firma;
};

bool ScriviPdfDocumento(const QString& percorso, const ContenutoDocumento& contenuto);
// A scanned-looking page in TIFF.
bool ScriviTiffDocumento(const QString& percorso, const ContenutoDocumento& contenuto);
// A composed letter (.docx) with its text already in place.
bool ScriviDocxDocumento(const QString& percorso, const ContenutoDocumento& contenuto);
