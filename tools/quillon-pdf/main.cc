// quillon-pdf SOURCE.html DEST.pdf
// Lays out an HTML text on A4 pages and writes it as a PDF document. The build makes the
// nomenclature document this way from the project's own text, with no other PDF tool.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillon-pdf SOURCE.html DEST.pdf\n");
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "quillon-pdf: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString html = QString::fromUtf8(source.readAll());

  const QString destName = QString::fromLocal8Bit(argv[2]);
  QPdfWriter writer(destName);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter));
  writer.setResolution(300);
  writer.setCreator(QStringLiteral("Quillon"));

  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  document.setHtml(html);
  writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
  // Laid out in the writer's own units on its printable area: without a page size of its
  // own the document would be printed with wide margins of its own besides the page's.
  document.documentLayout()->setPaintDevice(&writer);
  document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
  document.setDocumentMargin(0);
  document.print(&writer);

  if (QFile(destName).size() == 0) {
    std::fprintf(stderr, "quillon-pdf: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
