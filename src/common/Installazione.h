#pragma once

#include <QString>

// Values that belong to the installation rather than to the program: installazione.cfg beside the
// executable (same line format as config.cfg), read once at start and never written.
struct Installazione
{
    QString ImpiegatoSegreteria; // login name of the secretariat's protocol clerk ("Segreteria")
    QString RadiceFileServer;    // root folder of the job-order folders
    QString ContattoCommerciale; // the commercial contact
    QString DestinatariFissi[3]; // the three fixed recipients
    QString CittaMittente;       // the sender's town in letters
    QString RagioneSociale;      // the company's name
    QString IndirizzoPostale;    // the company's postal address
    QString DispositivoScanner;  // SANE name of the scanner ("scanimage -L" lists them); empty: the first found

    static Installazione& Corrente();
    // Reads the file (missing file: every value empty). False with the reason when it cannot be read.
    bool Leggi(const QString& percorso, QString* errore = nullptr);
    // installazione.cfg beside the executable.
    static QString PercorsoPredefinito();
};

// Reads installazione.cfg beside the executable into Installazione::Corrente(); when it cannot be read,
// says so under "Errore:" and leaves every value empty.
bool CaricaInstallazione();
