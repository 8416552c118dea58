#pragma once

// The consultation window's panel turned into the tree's search condition. Pure: the window reads its
// controls into a PannelloRicerca (with the protocol label and job-order code already normalised) and
// hands the result to Albero::Popola.

#include "data/Sql.h"

#include <QDate>
#include <QString>
#include <array>

// The six file formats of the panel, in their order.
inline const std::array<const char*, 6> FormatiRicerca = {"doc", "xls", "dwg", "pdf", "tif", "prn"};

struct PannelloRicerca
{
    bool estesa = false;
    bool eliminati = false;

    bool protocollo = false;
    QString etichetta; // the protocol label of an existing document, "00042-2007", or empty

    bool data = false;
    QDate dal, al;
    bool commessa = false;
    QString codiceCommessa; // the code of an existing job order, "0012-2007", or empty
    bool tipologia = false;
    QString tipo;
    bool attivita = false;
    QString attivitaTesto;
    bool mittente = false;
    QString mittenteTesto;
    bool oggetto = false;
    QString oggettoTesto;
    bool estensione = false;
    std::array<bool, 6> formati{};
    bool redattore = false;
    QString redattoreTesto;
    bool autore = false;
    QString autoreTesto;
};

struct CondizioneAlbero
{
    Sql condizione;
    QString titolo;    // the tree's root
    QString tipologia; // the tree type
    bool estesa = false;
};

// Written over the tree statements' aliases T (TbDocumenti), X (DocInviati) and TB (TbBinary). An empty
// value under a tick means "field left blank". Company, subject, writer and author match when the
// field contains the text; "%" and "_" work as wildcards there, any other character literally.
CondizioneAlbero CondizioneRicerca(const PannelloRicerca& p, const QString& utente);

// The typed text as a LIKE pattern that contains it (see above).
QString ModelloContiene(const QString& testo);
