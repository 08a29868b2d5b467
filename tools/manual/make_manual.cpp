// Turns the user manual, Markdown with pictures beside it, into the PDF that Help › Open Manual…
// opens from the program's "Documentation" folder. Run by the build:
//     quorvin_make_manual MANUAL.md OUTPUT.pdf
// Qt reads the Markdown (QTextDocument) and writes the PDF (QPdfWriter): no other tool is needed.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The text width of an A4 page with 2 cm margins, in the document's layout units (1/96 inch).
constexpr double kTextWidth = (210.0 - 2 * 20.0) / 25.4 * 96.0;

// Loads every picture the text names (relative to the Markdown file) and narrows the wide ones
// to the text width; answers false when one is missing, so that a broken link fails the build.
bool placePictures(QTextDocument& document, const QString& folder)
{
    bool complete = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage picture(folder + QLatin1Char('/') + format.name());
            if (picture.isNull()) {
                std::fprintf(stderr, "make_manual: cannot read the picture '%s'\n", qPrintable(format.name()));
                complete = false;
                continue;
            }
            document.addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
            const double scale = picture.width() > kTextWidth ? kTextWidth / picture.width() : 1.0;
            format.setWidth(picture.width() * scale);
            format.setHeight(picture.height() * scale);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return complete;
}

// Tables get room inside their cells; Markdown gives them none.
void padTables(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setCellPadding(3);
            format.setCellSpacing(0);
            table->setFormat(format);
        }
        padTables(child);
    }
}

// The whole job, once Qt may start: read, lay out, write.
int makeManual(char* program, const char* markdown, const char* pdf)
{
    // The build has no display: Qt's offscreen platform, chosen by argument so that nothing
    // else in the environment changes.
    std::vector<char*> qtArguments = {program, const_cast<char*>("-platform"), const_cast<char*>("offscreen")};
    int qtCount = static_cast<int>(qtArguments.size());
    QGuiApplication application(qtCount, qtArguments.data());

    const QString source = QString::fromLocal8Bit(markdown);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_manual: cannot read '%s'\n", markdown);
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Roboto"), 10));
    document.setMarkdown(QString::fromUtf8(file.readAll()), QTextDocument::MarkdownDialectGitHub);
    if (!placePictures(document, QFileInfo(source).absolutePath()))
        return 1;
    padTables(document.rootFrame());

    // Written beside the target and renamed into place: an interrupted build leaves no half PDF.
    QSaveFile output(QString::fromLocal8Bit(pdf));
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "make_manual: cannot write '%s'\n", pdf);
        return 1;
    }
    {
        QPdfWriter writer(&output);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Quorvin Manual"));
        writer.setCreator(QStringLiteral("Quorvin"));
        // Without a page size of its own the document is laid out on A4 with 2 cm margins and
        // numbered at the foot of each page.
        document.print(&writer);
    }
    if (!output.commit()) {
        std::fprintf(stderr, "make_manual: cannot complete '%s'\n", pdf);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MANUAL.md OUTPUT.pdf\n", argv[0]);
        return 2;
    }
    // Qt asks for the per-user runtime folder, which a build often lacks, and warns about it:
    // a private one of this run's own keeps the build's output clean.
    std::string runtime;
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        runtime = (std::filesystem::temp_directory_path() / "quorvin-manual-XXXXXX").string();
        if (mkdtemp(runtime.data()) != nullptr)
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else
            runtime.clear();
    }
    const int status = makeManual(argv[0], argv[1], argv[2]);
    if (!runtime.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    return status;
}
