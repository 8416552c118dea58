#pragma once

// The parts of the registration window that exist once per tab, each over its own form.

#include <QGroupBox>
#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class Catalogazione;
class Distribuzione;
class SchedaAcquisizione;
class SchedaGestione;
} // namespace Ui

// The catalogue fields.
class Catalogazione : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY(Catalogazione)

public:
    explicit Catalogazione(QWidget* parent = nullptr);
    ~Catalogazione() override;

private:
    const QScopedPointer<Ui::Catalogazione> m_ui;
};

// The users and the recipients.
class Distribuzione : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY(Distribuzione)

public:
    explicit Distribuzione(QWidget* parent = nullptr);
    ~Distribuzione() override;

private:
    const QScopedPointer<Ui::Distribuzione> m_ui;
};

// Tab 0: a new document and its registration steps.
class SchedaAcquisizione : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(SchedaAcquisizione)

public:
    explicit SchedaAcquisizione(QWidget* parent = nullptr);
    ~SchedaAcquisizione() override;

private:
    const QScopedPointer<Ui::SchedaAcquisizione> m_ui;
};

// Tab 1: a stored document under modification.
class SchedaGestione : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(SchedaGestione)

public:
    explicit SchedaGestione(QWidget* parent = nullptr);
    ~SchedaGestione() override;

private:
    const QScopedPointer<Ui::SchedaGestione> m_ui;
};
