#pragma once

// Zip packages written and read back by the tests of word-processor documents: templates made to
// measure, and the composed files looked into.

#include <QByteArray>
#include <QList>
#include <QString>

struct Parte
{
    QString nome;
    QByteArray dati;
};

// Writes the package with the parts in order; "mimetype" stays uncompressed, as OpenDocument wants
// it, unless told otherwise (to build a faulty package).
bool ScriviZip(const QString& percorso, const QList<Parte>& parti, bool mimetypeSenzaCompressione = true);

// The package with the parts in order, deflated, the last one's directory entry declaring
// `dimensioneDichiarata` bytes whatever it unpacks to (a hostile archive).
bool ScriviZipDimensioneFalsa(const QString& percorso, const QList<Parte>& parti, qint64 dimensioneDichiarata);

struct VoceLetta
{
    QString nome;
    QByteArray dati;
    int metodo; // 0 = stored, 8 = deflated
};

// The package's entries in order; empty when it cannot be read.
QList<VoceLetta> LeggiZip(const QString& percorso);
// One entry's bytes; empty when the package or the entry is missing.
QByteArray VoceZip(const QString& percorso, const QString& voce);

// The namespace declaration of WordprocessingML.
extern const QByteArray NsW;
// [Content_Types].xml of a .docx (or, with `modello`, of a .dotx).
QByteArray TipiContenuto(bool modello);
// A .docx (.dotx) whose body is `corpo` (the children of w:body), with an optional page header.
bool ScriviDocx(const QString& percorso, const QByteArray& corpo, bool modello = false,
                const QByteArray& intestazione = {});
// An .odt (.ott) whose text is `testo` (the children of office:text).
bool ScriviOdt(const QString& percorso, const QByteArray& testo, bool modello = false);
