// Typesets the user manual: mkmanual MANUAL.md OUT.pdf
//
// Run by the build, so it must work without a display: the offscreen platform
// is forced before the application object exists. The PDF is written beside
// the target and renamed over it, so an interrupted build never leaves a
// half-written manual that looks up to date.

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "mkmanual: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: mkmanual MANUAL.md OUT.pdf"));

    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args[1], source.errorString()));
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setMarkdown(markdown);
    if (document.isEmpty())
        return fail(QStringLiteral("%1 holds no text").arg(args[1]));

    const QString target = args[2];
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QPdfWriter writer(partial);
        writer.setTitle(QStringLiteral("Rowmend manual"));
        writer.setCreator(QStringLiteral("Rowmend"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
        document.print(&writer);
    }
    if (QFile(partial).size() == 0)
        return fail(QStringLiteral("could not write %1").arg(partial));
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return fail(QStringLiteral("could not move %1 to %2").arg(partial, target));
    return 0;
}
