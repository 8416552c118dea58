#pragma once

// The stamp for a scanned page: the stored picture carrying today's date and the protocol label in
// red, scaled to the page and turned in steps of 90 degrees.

#include <QDate>
#include <QImage>
#include <QPoint>
#include <QString>

// "5 MAG 2011": the day without a leading zero, the Italian month's short name, the year; upper case.
QString DataTimbro(const QDate& data);

// Where the texts go on the picture (its pixels): their top-left corners. A stamp rebuilt by a turn
// has its own points, lower and further right than the first build's.
struct PuntiTimbro
{
    QPoint data;
    QPoint etichetta;
};
inline constexpr PuntiTimbro PuntiPrimoTimbro{{32, 36}, {57, 65}};
inline constexpr PuntiTimbro PuntiTimbroGirato{{32, 50}, {72, 89}};
// Where the stamp is laid on the page.
inline constexpr QPoint PuntoTimbroPagina{10, 10};

// The resolution given to the stamp so that it takes a fixed share of the page: the integer part of
// W / ((w / r) * 4.25), W the page's width and w the picture's in pixels, r the picture's horizontal
// resolution in dots per inch. 0 with the reason when the picture has no width or resolution.
int ScalaTimbro(int larghezzaPagina, const QImage& figura, QString* motivo);

// The picture with the date and the label written on it in red at the points given.
QImage ScriviTimbro(const QImage& figura, const QDate& data, const QString& etichetta,
                    const PuntiTimbro& punti);

// The written stamp at the page's scale (its resolution taken to `scala` dots per inch), turned
// clockwise by the angle in tenths of a degree (0 and 3600 leave it as it is).
QImage AdattaTimbro(const QImage& timbro, int scala, int angolo);

// The angle after one quarter turn: "SX" (any case) turns left, anything else right; above 3600
// wraps to 900, below 0 to 2700.
int AngoloDopo(int angolo, const QString& verso);
