#pragma once

#include "common/FinestraUnica.h"
#include "common/Obj.h"

#include <QDialog>
#include <QScopedPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class SySManSettings;
}

// The settings dialog: edits the nine values of config.cfg. Whoever shows it connects Chiusa for
// that showing (Qt::SingleShotConnection): hiding it without a closing (Nascondi) drops those
// connections.
class SySManSettings : public QDialog, public FinestraUnica<SySManSettings>
{
    Q_OBJECT
    Q_DISABLE_COPY(SySManSettings)

public:
    explicit SySManSettings(QWidget* parent = nullptr);
    ~SySManSettings() override;

    // What the closing asks for: the login again with the settings in memory (the person at the desk
    // is the one logged in by login name, or nobody is logged in yet), or the administrator's menu.
    enum Seguito { RipetiLogin, MenuAmministratore };
    Q_ENUM(Seguito)
    // At start-up, when the settings are incomplete: returns once the dialog has been closed.
    static void MostraModale();
    // From the administrator's menu, or after the login could not open the main database
    // (connessioneFallita: closing then tries the connection first and, when it still fails, offers to
    // end the program).
    static void MostraNonModale(bool connessioneFallita = false);
    // Hides the dialog without its closing (the login succeeded).
    static void Nascondi();

    // Fills the boxes and options from the settings in memory.
    void Carica();
    // "Salva": the boxes and options into the settings, both connection strings, config.cfg.
    void Salva();

signals:
    // The dialog has been closed, and the program goes on (leaving the program ends it instead).
    void Chiusa(SySManSettings::Seguito seguito);

protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    void ApplicaRegola(QRadioButton* sql, QLabel* etichetta, QPushButton* nomeDb, QPushButton* cartella);
    void Predefiniti();
    void ScegliCartella(QLineEdit* casella);
    void ScegliFileDatabase(QLineEdit* casellaNome, QLineEdit* casellaCartella);
    void ScegliVisualizzatore();
    // The closing; false when the user chose to stay.
    bool Chiusura();

    const QScopedPointer<Ui::SySManSettings> m_ui;
    // The window's own file dialog, for the database files.
    DialogoFile CD;
    bool m_connessioneFallita = false;
};
