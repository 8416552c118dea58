#pragma once

#include <QColor>
#include <QString>

class QWidget;

// Colours are kept as 0x00BBGGRR values; 0x800000nn names system colour nn (4 menu background,
// 5 window background, 8 window text).
QColor ColoreQt(quint32 valore);
// Background and text colour of a label, a lamp or a frame. The value set stays readable in the
// widget's "BackColor" and "ForeColor" properties.
void ImpostaColoreSfondo(QWidget* w, quint32 valore);
void ImpostaColoreTesto(QWidget* w, quint32 valore);
quint32 ColoreSfondo(const QWidget* w);
quint32 ColoreTesto(const QWidget* w);
