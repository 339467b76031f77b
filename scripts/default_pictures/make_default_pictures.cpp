// Draws the four default pictures a new package starts with and writes
// them as 8-bit RGBA PNG files into the folder given on the command line.
// Run through scripts/make_default_pictures.sh.
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextOption>

#include <cstdio>

namespace {

const QColor INK(0x1d, 0x2b, 0x3a);
const QColor SLATE(0x2c, 0x3e, 0x50);
const QColor MIST(0xec, 0xf0, 0xf3);
const QColor ACCENT(0x3d, 0xa5, 0xd9);

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QFont font(const QString &family, int pixels, int weight = QFont::Normal)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

/// The product's mark: a disc with a spark cut out of its label.
void drawMark(QPainter &p, QPointF centre, qreal radius)
{
    QRadialGradient disc(centre, radius);
    disc.setColorAt(0.0, QColor(0xfa, 0xfb, 0xfc));
    disc.setColorAt(0.55, QColor(0xc9, 0xd3, 0xdc));
    disc.setColorAt(1.0, QColor(0x8d, 0x9c, 0xab));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(ACCENT);
    p.drawEllipse(centre, radius * 0.42, radius * 0.42);
    p.setBrush(INK);
    p.drawEllipse(centre, radius * 0.12, radius * 0.12);
    QPainterPath spark;
    const qreal s = radius * 0.3;
    spark.moveTo(centre.x() + radius * 0.62, centre.y() - radius * 0.95);
    spark.lineTo(centre.x() + radius * 0.62 + s * 0.25, centre.y() - radius * 0.95 + s * 0.75);
    spark.lineTo(centre.x() + radius * 0.62 + s, centre.y() - radius * 0.95 + s);
    spark.lineTo(centre.x() + radius * 0.62 + s * 0.25, centre.y() - radius * 0.95 + s * 1.25);
    spark.lineTo(centre.x() + radius * 0.62, centre.y() - radius * 0.95 + s * 2);
    spark.lineTo(centre.x() + radius * 0.62 - s * 0.25, centre.y() - radius * 0.95 + s * 1.25);
    spark.lineTo(centre.x() + radius * 0.62 - s, centre.y() - radius * 0.95 + s);
    spark.lineTo(centre.x() + radius * 0.62 - s * 0.25, centre.y() - radius * 0.95 + s * 0.75);
    spark.closeSubpath();
    p.setBrush(QColor(0xff, 0xd1, 0x66));
    p.drawPath(spark);
}

void backdrop(QPainter &p, const QRect &r, bool light)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, light ? MIST : SLATE);
    g.setColorAt(1.0, light ? QColor(0xd5, 0xdd, 0xe4) : INK);
    p.fillRect(r, g);
    // Soft rings give depth without drawing attention.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        QColor c = light ? SLATE : MIST;
        c.setAlpha(14 - 3 * i);
        p.setPen(QPen(c, r.height() * 0.08));
        const qreal rad = r.height() * (0.55 + 0.35 * i);
        p.drawEllipse(QPointF(r.right() * 0.82, r.bottom() * 0.3), rad, rad);
    }
}

QImage icon0(const QString &latin)
{
    QImage img = canvas(144, 80);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(1, 1, 142, 78), 10, 10);
    p.setClipPath(frame);
    backdrop(p, img.rect(), false);
    p.setClipping(false);
    drawMark(p, QPointF(36, 40), 24);
    p.setPen(MIST);
    p.setFont(font(latin, 17, QFont::DemiBold));
    p.drawText(QRectF(64, 22, 78, 22), Qt::AlignLeft | Qt::AlignVCenter, "eboot");
    p.setPen(ACCENT);
    p.setFont(font(latin, 17, QFont::Bold));
    p.drawText(QRectF(64, 40, 78, 22), Qt::AlignLeft | Qt::AlignVCenter, "forge");
    return img;
}

/// `subtitle` in the package's language, in `face`.
QImage pic0(const QString &latin, const QString &face, const QString &subtitle)
{
    QImage img = canvas(310, 180);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(MIST);
    p.setFont(font(latin, 34, QFont::Bold));
    p.drawText(QRectF(10, 40, 290, 50), Qt::AlignLeft | Qt::AlignVCenter, "ebootforge");
    p.fillRect(QRectF(12, 96, 120, 3), ACCENT);
    p.setFont(font(face, 16));
    p.drawText(QRectF(12, 106, 290, 30), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return img;
}

QImage pic1()
{
    QImage img = canvas(480, 272);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    backdrop(p, img.rect(), false);
    drawMark(p, QPointF(400, 200), 46);
    return img;
}

/// The health warning's words in one language.
struct WarningText {
    QString heading;
    QString body;
    QString footer;
};

QImage warning(const QString &face, const WarningText &text)
{
    QImage img = canvas(480, 272);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(0x10, 0x14, 0x18));
    p.setPen(QColor(0xff, 0xd1, 0x66));
    p.setFont(font(face, 20, QFont::Bold));
    p.drawText(QRectF(0, 22, 480, 30), Qt::AlignHCenter | Qt::AlignVCenter, text.heading);
    p.fillRect(QRectF(190, 56, 100, 2), QColor(0xff, 0xd1, 0x66));
    p.setPen(QColor(0xe6, 0xe9, 0xec));
    p.setFont(font(face, 13));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    p.drawText(QRectF(24, 72, 432, 170), text.body, option);
    p.setPen(QColor(0x8d, 0x9c, 0xab));
    p.setFont(font(face, 11));
    p.drawText(QRectF(0, 244, 480, 20), Qt::AlignHCenter | Qt::AlignVCenter, text.footer);
    return img;
}

/// The program's 48 x 48 icon: the mark alone on a rounded tile.
QImage appIcon()
{
    QImage img = canvas(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    p.setClipPath(tile);
    backdrop(p, img.rect(), false);
    p.setClipping(false);
    drawMark(p, QPointF(23, 25), 16);
    return img;
}

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG", 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_default_pictures TEMPLATE_FOLDER ICON_FOLDER\n");
        return 2;
    }
    const QDir iconFolder(QString::fromLocal8Bit(argv[2]));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString cjk = "WenQuanYi Micro Hei";
    const QString latin = "DejaVu Sans";
    if (!QFontDatabase::families().contains(cjk))
        std::fprintf(stderr, "warning: font %s is missing; Chinese text falls back\n", qPrintable(cjk));
    bool ok = save(icon0(latin), out.filePath("default_icon0.png"));
    // One PIC0 and one warning per language a package can be built in.
    const WarningText chinese{QString::fromUtf8("健康与安全警告"),
                              QString::fromUtf8("游戏前请阅读说明书中的健康与安全注意事项。\n"
                                                "请在明亮的环境中游戏，并与屏幕保持适当距离。\n"
                                                "每游戏一小时，请休息十至十五分钟。\n"
                                                "如感到疲劳、头晕、恶心、眼睛不适或手部疼痛，请立即停止游戏；\n"
                                                "症状持续时请咨询医生。\n"
                                                "极少数人在受到闪烁光线刺激时可能发生癫痫等症状，\n"
                                                "如有相关病史，请在游戏前咨询医生。"),
                              QString::fromUtf8("按任意键继续")};
    const WarningText english{QStringLiteral("Health and Safety Warning"),
                              QStringLiteral("Read the health and safety notes in the manual before you play.\n"
                                             "Play in a well-lit room, at a comfortable distance from the screen.\n"
                                             "Rest for 10 to 15 minutes after every hour of play.\n"
                                             "Stop at once if you feel tired, dizzy or sick, or your eyes or hands "
                                             "hurt; see a doctor if it goes on.\n"
                                             "A few people may have seizures when exposed to flashing lights; "
                                             "if you have a history of them, consult a doctor before playing."),
                              QStringLiteral("Press any button to continue")};
    ok = save(pic0(latin, cjk, QString::fromUtf8("PS1 游戏 · 记忆棒版")), out.filePath("default_pic0.png")) && ok;
    ok = save(pic0(latin, latin, QStringLiteral("PS1 game · memory stick edition")),
              out.filePath("default_pic0_en.png")) &&
         ok;
    ok = save(pic1(), out.filePath("default_pic1.png")) && ok;
    ok = save(warning(cjk, chinese), out.filePath("default_warning.png")) && ok;
    ok = save(warning(latin, english), out.filePath("default_warning_en.png")) && ok;
    ok = save(appIcon(), iconFolder.filePath("ebootforge.png")) && ok;
    return ok ? 0 : 1;
}
