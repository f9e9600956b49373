/*
 * Implements the report interface on Qt. A JSON template is parsed into positioned text, rectangle
 * and line items, and a report keeps a text and a font size for each item. Whenever a report goes
 * to a preview or a printer, a frozen Page copy is taken and later drawn scaled to fit the paper.
 * Reports, previews and printers live in handle maps numbered from one counter. Each failure
 * records its code through Fail and returns 0. A printer job runs create, optional dialog, open,
 * one print call per page, then close; a preview run runs open, report prints, then the window's
 * events.
 */
#include "app/report_qt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// An empty factory makes WRPCreatePrinter build its own high-resolution QPrinter. Tests can set
// one through SetReportPrinterFactory.
ReportPrinterFactory& PrinterFactory() {
    static ReportPrinterFactory factory;
    return factory;
}

// This pointer is not owned. While it is set, ActiveReportLibrary returns it instead of the Qt
// implementation.
ReportLibrary* g_InstalledLibrary = nullptr;

// Layer 1 is bit 0 (value 1) and layer 5 is bit 4 (value 16). Callers check the layer with
// ValidLayer first.
unsigned LayerBit(int layer) {
    return 1u << (layer - 1);
}
bool ValidLayer(int layer) {
    return layer >= 1 && layer <= kReportLayers;
}

// Any value other than "center" or "right", including a missing one, aligns left. Text is always
// centred vertically: "right" gives AlignRight|AlignVCenter.
int ParseAlign(const QString& name) {
    int horizontal = Qt::AlignLeft;
    if (name == QLatin1String("center")) horizontal = Qt::AlignHCenter;
    if (name == QLatin1String("right")) horizontal = Qt::AlignRight;
    return horizontal | Qt::AlignVCenter;
}

// A missing type means text. Other missing fields get defaults: layer 1, 9 pt, pen 0.2 mm, and
// zero for position and size. The item is rejected if its layer is outside 1..kReportLayers or its
// size is outside (0, 200].
bool ReadItem(const QJsonObject& o, ReportItem& item, std::string* error) {
    const QString type = o.value(QLatin1String("type")).toString(QStringLiteral("text"));
    if (type == QLatin1String("text"))
        item.Type = ReportItem::kText;
    else if (type == QLatin1String("rect"))
        item.Type = ReportItem::kRect;
    else if (type == QLatin1String("line"))
        item.Type = ReportItem::kLine;
    else {
        if (error) *error = "unknown item type " + type.toStdString();
        return false;
    }
    item.Name = o.value(QLatin1String("name")).toString().toStdString();
    item.Layer = o.value(QLatin1String("layer")).toInt(1);
    item.X = o.value(QLatin1String("x")).toDouble();
    item.Y = o.value(QLatin1String("y")).toDouble();
    item.W = o.value(QLatin1String("w")).toDouble();
    item.H = o.value(QLatin1String("h")).toDouble();
    item.FontSize = o.value(QLatin1String("size")).toDouble(9);
    item.Align = ParseAlign(o.value(QLatin1String("align")).toString());
    item.Bold = o.value(QLatin1String("bold")).toBool();
    item.Pen = o.value(QLatin1String("pen")).toDouble(0.2);
    item.Text = o.value(QLatin1String("text")).toString();
    if (!ValidLayer(item.Layer) || item.FontSize <= 0 || item.FontSize > 200) {
        if (error) *error = "bad layer or font size of item " + item.Name;
        return false;
    }
    return true;
}

// A named item must be a text item with a name not yet used. Objects maps the name to the index
// the item will get, which is Items.size() before push_back. Unnamed items of any type are kept
// but cannot be addressed.
bool AddItem(ReportTemplate& t, ReportItem item, std::string* error) {
    if (!item.Name.empty()) {
        if (item.Type != ReportItem::kText || !t.Objects.emplace(item.Name, t.Items.size()).second) {
            if (error) *error = "duplicate or non-text object " + item.Name;
            return false;
        }
    }
    t.Items.push_back(std::move(item));
    return true;
}

// The page's box on the device: the template scaled to fit the paper, centred.
struct PageFrame {
    double Scale;  // device pixels per mm
    // Device position of the template's origin.
    double Left, Top;
};

PageFrame FitFrame(const ReportTemplate& t, const QRectF& paper) {
    // Uses the smaller of the two ratios, so the whole page fits, and centres the leftover along
    // the other axis. Example: a 297×210 mm template on 1000×1000 px gives scale 3.367, height 707
    // px, left 0 and top about 146.5.
    const double scale = std::min(paper.width() / t.Width, paper.height() / t.Height);
    return {scale, paper.left() + (paper.width() - t.Width * scale) / 2,
            paper.top() + (paper.height() - t.Height * scale) / 2};
}

}  // namespace

// Page size defaults to 297×210 mm. A missing or non-array "items" gives a template with no items.
// The first bad item stops parsing with no template, and its reason goes to `error` when that is
// non-null.
std::optional<ReportTemplate> ParseReportTemplate(const QByteArray& json, std::string* error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        if (error) *error = "not a JSON object: " + parseError.errorString().toStdString();
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    ReportTemplate t;
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    t.Width = page.value(QLatin1String("width")).toDouble(297);
    t.Height = page.value(QLatin1String("height")).toDouble(210);
    t.Font = page.value(QLatin1String("font")).toString(t.Font);
    if (t.Width <= 0 || t.Height <= 0) {
        if (error) *error = "bad page size";
        return std::nullopt;
    }
    for (const QJsonValue& v : root.value(QLatin1String("items")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("type")).toString() == QLatin1String("grid")) {
            // name+first ... name+(first+count-1), `rows` a column, columns `dx` apart.
            QJsonObject cell = o;
            // Forced to text so ReadItem accepts the copied grid object as the pattern for each
            // cell.
            cell.insert(QLatin1String("type"), QStringLiteral("text"));
            ReportItem base;
            if (!ReadItem(cell, base, error)) return std::nullopt;
            const int first = o.value(QLatin1String("first")).toInt(1);
            const int count = o.value(QLatin1String("count")).toInt();
            const int rows = o.value(QLatin1String("rows")).toInt(count);
            const double dx = o.value(QLatin1String("dx")).toDouble();
            const double dy = o.value(QLatin1String("dy")).toDouble(base.H);
            // Example: name "n", first 1, count 6, rows 3, dx 40. This makes n1..n6, and n5 (k=4)
            // sits in column 1 at X+40 and row 1 at Y+dy. With no "rows", all cells form one
            // column.
            if (base.Name.empty() || count <= 0 || count > 10000 || rows <= 0) {
                if (error) *error = "bad grid " + base.Name;
                return std::nullopt;
            }
            for (int k = 0; k < count; ++k) {
                ReportItem item = base;
                item.Name = base.Name + std::to_string(first + k);
                item.X = base.X + (k / rows) * dx;
                item.Y = base.Y + (k % rows) * dy;
                if (!AddItem(t, std::move(item), error)) return std::nullopt;
            }
            continue;
        }
        ReportItem item;
        if (!ReadItem(o, item, error) || !AddItem(t, std::move(item), error)) return std::nullopt;
    }
    return t;
}

// Takes effect for printers created afterwards. An empty factory brings back the default QPrinter.
void SetReportPrinterFactory(ReportPrinterFactory factory) {
    PrinterFactory() = std::move(factory);
}

// An installed library always wins. The Qt library is created on the first call made while none is
// installed.
ReportLibrary& ActiveReportLibrary() {
    if (g_InstalledLibrary != nullptr) return *g_InstalledLibrary;
    // Never destroyed: its windows may outlive the application object at exit.
    static QtReportLibrary* const library = new QtReportLibrary;
    return *library;
}

void SetReportLibrary(ReportLibrary* library) {
    g_InstalledLibrary = library;
}

// ---------------------------------------------------------------------------------------------

struct QtReportLibrary::Page {
    // Shared, so a page still draws after its report has been deleted.
    std::shared_ptr<const ReportTemplate> Template;
    std::vector<QString> Texts;  // by item
    std::vector<double> Sizes;
    unsigned Layers = 0;  // the report's visible layers when the page was filled

    // An item is drawn only if its layer is set both in `layers` and in the report's visible
    // layers at snapshot time. Items are drawn in template order, so later items paint over
    // earlier ones.
    void Draw(QPainter& painter, unsigned layers, const QRectF& paper) const {
        const ReportTemplate& t = *Template;
        const PageFrame f = FitFrame(t, paper);
        const unsigned shown = layers & Layers;
        QFont font(t.Font);
        font.setStyleHint(QFont::SansSerif);
        // The starting value -1 forces the font to be set at the first text item. After that, the
        // font changes only when size or weight changes.
        double fontSize = -1;
        bool bold = false;
        font.setBold(false);
        painter.setBrush(Qt::NoBrush);
        for (size_t i = 0; i < t.Items.size(); ++i) {
            const ReportItem& item = t.Items[i];
            if ((shown & LayerBit(item.Layer)) == 0) continue;
            const QRectF box(f.Left + item.X * f.Scale, f.Top + item.Y * f.Scale, item.W * f.Scale,
                             item.H * f.Scale);
            if (item.Type != ReportItem::kText) {
                QPen pen(Qt::black);
                // Pen width is in mm converted to device pixels, never below 1 pixel.
                pen.setWidthF(std::max(1.0, item.Pen * f.Scale));
                painter.setPen(pen);
                if (item.Type == ReportItem::kRect)
                    painter.drawRect(box);
                else
                    painter.drawLine(box.topLeft(), box.bottomRight());
                continue;
            }
            const QString& text = Texts[i];
            if (text.isEmpty()) continue;
            if (Sizes[i] != fontSize || item.Bold != bold) {
                fontSize = Sizes[i];
                bold = item.Bold;
                // Points to mm (×25.4/72), then mm to pixels. Example: 9 pt at 11.81 px/mm is
                // 3.175 mm, which rounds to 37 px.
                font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize * 25.4 / 72 * f.Scale))));
                font.setBold(bold);
                painter.setFont(font);
            }
            painter.setPen(Qt::black);
            painter.drawText(box, item.Align | Qt::TextSingleLine, text);
        }
    }
};

struct QtReportLibrary::Report {
    std::shared_ptr<const ReportTemplate> Template;
    // All layers start visible; with five layers the mask is 31.
    unsigned Visible = (1u << kReportLayers) - 1;
    int EditLayer = 1;
    std::vector<QString> Texts;
    std::vector<double> Sizes;

    // Restores the template text and size of each item on `layer`, leaving other layers' edits as
    // they are.
    void Clear(int layer) {
        const ReportTemplate& t = *Template;
        for (size_t i = 0; i < t.Items.size(); ++i) {
            if (t.Items[i].Layer != layer) continue;
            Texts[i] = t.Items[i].Text;
            Sizes[i] = t.Items[i].FontSize;
        }
    }
    // Copies texts and sizes, so later edits to the report do not change pages already handed
    // over.
    Page Snapshot() const { return Page{Template, Texts, Sizes, Visible}; }
    // The index of an object of the edit layer, or -1.
    long Object(const std::string& name) const {
        // A name on a layer other than the edit layer counts as missing. WRRSetEditLayer must
        // therefore come before setting that layer's texts or sizes.
        const auto it = Template->Objects.find(name);
        if (it == Template->Objects.end() || Template->Items[it->second].Layer != EditLayer) return -1;
        return static_cast<long>(it->second);
    }
};

namespace report_detail {

// The preview window: the pages in a print preview with a tool bar; closing it only hides it.
class PreviewFrame : public QWidget {
public:
    // The PDF QPrinter is only the paint device the preview widget draws on. Its full-page A4
    // landscape layout with no margins sets the shape of the preview pages.
    PreviewFrame(QWidget* owner, std::function<void(int)> onEvent)
        : QWidget(owner, Qt::Window), m_OnEvent(std::move(onEvent)) {
        m_Printer.setOutputFormat(QPrinter::PdfFormat);
        m_Printer.setFullPage(true);
        m_Printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* tools = new QToolBar(this);
        m_View = new QPrintPreviewWidget(&m_Printer, this);
        layout->addWidget(tools);
        layout->addWidget(m_View, 1);
        // The print button only reports kReportEventPrintPreview to the library; it prints nothing
        // itself.
        tools->addAction(QStringLiteral("印刷"), this, [this] { m_OnEvent(kReportEventPrintPreview); })
            ->setObjectName(QStringLiteral("print"));
        tools->addSeparator();
        tools->addAction(QStringLiteral("前頁"), m_View,
                         [this] { m_View->setCurrentPage(m_View->currentPage() - 1); });
        tools->addAction(QStringLiteral("次頁"), m_View,
                         [this] { m_View->setCurrentPage(m_View->currentPage() + 1); });
        tools->addAction(QStringLiteral("拡大"), m_View, [this] { m_View->zoomIn(); });
        tools->addAction(QStringLiteral("縮小"), m_View, [this] { m_View->zoomOut(); });
        tools->addAction(QStringLiteral("全体"), m_View, [this] { m_View->fitInView(); });
        tools->addSeparator();
        tools->addAction(QStringLiteral("閉じる"), this, [this] { close(); });
        resize(900, 680);
    }

    QPrintPreviewWidget* View() { return m_View; }

    // Draws the pages again once the current run has handed over its pages.
    void ScheduleUpdate() {
        if (m_UpdatePending) return;
        m_UpdatePending = true;
        QTimer::singleShot(0, this, [this] {
            m_UpdatePending = false;
            m_View->updatePreview();
        });
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        // Deferred, so the event procedure runs outside the close handling. With `this` as
        // context, the call is dropped if the frame is deleted first.
        QTimer::singleShot(0, this, [this] { m_OnEvent(kReportEventPreviewClosed); });
    }

private:
    QPrinter m_Printer{QPrinter::ScreenResolution};
    QPrintPreviewWidget* m_View = nullptr;
    std::function<void(int)> m_OnEvent;
    bool m_UpdatePending = false;
};

}  // namespace report_detail

using report_detail::PreviewFrame;

struct QtReportLibrary::Preview {
    // Becomes null if the window is destroyed, for example with its owner. Code checks it before
    // use.
    QPointer<PreviewFrame> Window;
    std::vector<Page> Pages;
    // ShowLayers masks what appears on screen, and PrintLayers masks what WRPPreviewPrint prints.
    unsigned ShowLayers = (1u << kReportLayers) - 1;
    unsigned PrintLayers = (1u << kReportLayers) - 1;
    bool AutoScale = true;
    int Scale = 100;
    int Mode = 0;
    uint32_t ToolBarItems = 0;
    QString Caption;
    bool Cancelled = false;
};

struct QtReportLibrary::Printer {
    std::unique_ptr<QPrinter> Device;
    // A painter is present only between WRPOpenPrinter and WRPClosePrinter. Its presence is what
    // marks the printer as open.
    std::unique_ptr<QPainter> Painter;
    QPointer<QProgressDialog> CancelBox;
    bool WantCancelBox = false;
    bool Cancelled = false;
    // Decides whether the next page needs a newPage call first.
    int PagesPrinted = 0;
};

QtReportLibrary::QtReportLibrary() = default;

// Frees every window and aborts any open job. The instance from ActiveReportLibrary is never
// destroyed, so this runs only for other instances.
QtReportLibrary::~QtReportLibrary() {
    int32_t unused = 0;
    WRExit(&unused);
}

// Returns 0, so both status results and handle results read as failure.
int QtReportLibrary::Fail(int32_t code) {
    m_LastError = code;
    return 0;
}

QtReportLibrary::Report* QtReportLibrary::FindReport(int32_t handle) {
    const auto it = m_Reports.find(handle);
    return it == m_Reports.end() ? nullptr : it->second.get();
}
QtReportLibrary::Preview* QtReportLibrary::FindPreview(int32_t handle) const {
    const auto it = m_Previews.find(handle);
    return it == m_Previews.end() ? nullptr : it->second.get();
}
QtReportLibrary::Printer* QtReportLibrary::FindPrinter(int32_t handle) {
    const auto it = m_Printers.find(handle);
    return it == m_Printers.end() ? nullptr : it->second.get();
}

int QtReportLibrary::WRStartup(int32_t* value) {
    if (value != nullptr) *value = 0;
    m_LastError = 0;
    return 1;
}

// Aborts before ending the painter, so a job left open is discarded rather than printed. Windows
// and cancel boxes belong to other widgets, so they are deleted here. The handle counter is not
// reset, so later handles never repeat earlier ones.
int QtReportLibrary::WRExit(int32_t* value) {
    for (auto& [handle, printer] : m_Printers) {
        if (printer->Painter && printer->Painter->isActive()) {
            printer->Device->abort();
            printer->Painter->end();
        }
        delete printer->CancelBox.data();
    }
    m_Printers.clear();
    for (auto& [handle, preview] : m_Previews) delete preview->Window.data();
    m_Previews.clear();
    m_Reports.clear();
    m_EventProc = nullptr;
    return 1;
}

int QtReportLibrary::WRSetErrorDispMode(int mode) {
    return 1;  // this component never shows error boxes of its own
}

int QtReportLibrary::WRGetLastErrorCode(int32_t* code) {
    // A null pointer returns 0 without touching the last error.
    if (code == nullptr) return 0;
    *code = m_LastError;
    return 1;
}

int QtReportLibrary::WRSetWEventProc(ReportEventProc proc) {
    m_EventProc = std::move(proc);
    return 1;
}

int32_t QtReportLibrary::WRRLoadReport(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A missing file and an unreadable file both report kReportErrorTemplateNotFound. A parse
    // failure reports kReportErrorBadTemplate and drops the parser's reason.
    if (!file.exists()) return Fail(kReportErrorTemplateNotFound);
    if (!file.open(QIODevice::ReadOnly)) return Fail(kReportErrorTemplateNotFound);
    auto parsed = ParseReportTemplate(file.readAll());
    if (!parsed) return Fail(kReportErrorBadTemplate);
    auto report = std::make_unique<Report>();
    report->Template = std::make_shared<const ReportTemplate>(std::move(*parsed));
    report->Texts.resize(report->Template->Items.size());
    report->Sizes.resize(report->Template->Items.size());
    // Every item has a valid layer, so clearing layers 1..kReportLayers fills each text and size
    // with its template value.
    for (int layer = 1; layer <= kReportLayers; ++layer) report->Clear(layer);
    const int32_t handle = m_NextHandle++;
    m_Reports.emplace(handle, std::move(report));
    return handle;
}

int QtReportLibrary::WRRSetLayerVisible(int32_t report, int layer, int visible) {
    Report* r = FindReport(report);
    if (r == nullptr) return Fail(kReportErrorBadHandle);
    if (!ValidLayer(layer)) return Fail(kReportErrorBadArgument);
    // Example: with all five layers visible (31), hiding layer 3 gives 31 & ~4 = 27.
    r->Visible = visible ? (r->Visible | LayerBit(layer)) : (r->Visible & ~LayerBit(layer));
    return 1;
}

int QtReportLibrary::WRRSetEditLayer(int32_t report, int layer) {
    Report* r = FindReport(report);
    if (r == nullptr) return Fail(kReportErrorBadHandle);
    if (!ValidLayer(layer)) return Fail(kReportErrorBadArgument);
    r->EditLayer = layer;
    return 1;
}

int QtReportLibrary::WRRClearLayerData(int32_t report, int layer) {
    Report* r = FindReport(report);
    if (r == nullptr) return Fail(kReportErrorBadHandle);
    if (!ValidLayer(layer)) return Fail(kReportErrorBadArgument);
    r->Clear(layer);
    return 1;
}

int QtReportLibrary::WROSetText(int32_t report, const std::string& object, const std::string& text) {
    Report* r = FindReport(report);
    if (r == nullptr) return Fail(kReportErrorBadHandle);
    const long i = r->Object(object);
    if (i < 0) return Fail(kReportErrorNoObject);
    // Decoded with its explicit length, so the whole string is kept.
    r->Texts[static_cast<size_t>(i)] = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return 1;
}

int QtReportLibrary::WROSetFontSize(int32_t report, const std::string& object, double points) {
    Report* r = FindReport(report);
    if (r == nullptr) return Fail(kReportErrorBadHandle);
    const long i = r->Object(object);
    if (i < 0) return Fail(kReportErrorNoObject);
    // Written negated, so NaN is also rejected. The range matches the one the template parser
    // accepts.
    if (!(points > 0 && points <= 200)) return Fail(kReportErrorBadArgument);
    r->Sizes[static_cast<size_t>(i)] = points;
    return 1;
}

int QtReportLibrary::WRRDeleteReport(int32_t report) {
    return m_Reports.erase(report) != 0 ? 1 : Fail(kReportErrorBadHandle);
}

// --- previews --------------------------------------------------------------------------------

int32_t QtReportLibrary::WRVCreatePreview() {
    // Only the record is made here. No window exists until WRVOpenPreview, and WRVReportPrint
    // fails until then.
    const int32_t handle = m_NextHandle++;
    m_Previews.emplace(handle, std::make_unique<Preview>());
    return handle;
}

int QtReportLibrary::WRVGetStatus(int32_t preview, int32_t* status) {
    Preview* p = FindPreview(preview);
    if (p == nullptr || status == nullptr) return Fail(kReportErrorBadHandle);
    *status = (p->Window && p->Window->isVisible() ? kPreviewStatusOpen : 0) |
              (p->Cancelled ? kReportStatusCancelled : 0);
    return 1;
}

int QtReportLibrary::WRVSetPreviewLayer(int32_t preview, int layer, int on) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    if (!ValidLayer(layer)) return Fail(kReportErrorBadArgument);
    p->ShowLayers = on ? (p->ShowLayers | LayerBit(layer)) : (p->ShowLayers & ~LayerBit(layer));
    return 1;
}

int QtReportLibrary::WRVSetPrintLayer(int32_t preview, int layer, int on) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    if (!ValidLayer(layer)) return Fail(kReportErrorBadArgument);
    p->PrintLayers = on ? (p->PrintLayers | LayerBit(layer)) : (p->PrintLayers & ~LayerBit(layer));
    return 1;
}

int QtReportLibrary::WRVSetToolBarItems(int32_t preview, uint32_t items) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    p->ToolBarItems = items;  // the window's tool bar is fixed
    return 1;
}

int QtReportLibrary::WRVSetAutoScale(int32_t preview, int on) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    p->AutoScale = on != 0;
    return 1;
}

int QtReportLibrary::WRVSetPreviewScale(int32_t preview, int percent) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // Used only when auto-scale is off: 150 gives a zoom factor of 1.5.
    if (percent < 10 || percent > 400) return Fail(kReportErrorBadArgument);
    p->Scale = percent;
    return 1;
}

int QtReportLibrary::WRVSetPreviewMode(int32_t preview, int mode) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    p->Mode = mode;
    return 1;
}

int QtReportLibrary::WRVSetWindowCaption(int32_t preview, const std::string& caption) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    p->Caption = QString::fromStdString(caption);
    return 1;
}

int QtReportLibrary::WRVOpenPreview(int32_t preview, int show) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // A new run: the pages of an earlier one go.
    p->Pages.clear();
    p->Cancelled = false;
    if (!p->Window) {
        // Owned by the active modal dialog if there is one, so the preview stays above the dialog
        // that started it.
        QWidget* owner = QApplication::activeModalWidget();
        if (owner == nullptr) owner = QApplication::activeWindow();
        p->Window = new PreviewFrame(owner, [this, preview](int event) { OnPreviewEvent(preview, event); });
        PreviewFrame* frame = p->Window;
        QObject::connect(
            frame->View(), &QPrintPreviewWidget::paintRequested, frame, [this, preview](QPrinter* device) {
                // Looks the preview up by handle on every repaint, so nothing is drawn once it is
                // deleted. ShowLayers is read at paint time, so a later change shows on the next
                // redraw.
                Preview* current = FindPreview(preview);
                if (current == nullptr) return;
                QPainter painter(device);
                const QRectF paper(QPointF(0, 0),
                                   device->pageLayout().fullRectPixels(device->resolution()).size());
                for (size_t i = 0; i < current->Pages.size(); ++i) {
                    if (i > 0) device->newPage();
                    current->Pages[i].Draw(painter, current->ShowLayers, paper);
                }
            });
    }
    PreviewFrame* frame = p->Window;
    frame->setWindowTitle(p->Caption);
    QPrintPreviewWidget* view = frame->View();
    // Mode 1 shows single pages; any other mode shows facing pages.
    view->setViewMode(p->Mode == 1 ? QPrintPreviewWidget::SinglePageView
                                   : QPrintPreviewWidget::FacingPagesView);
    if (p->AutoScale) {
        view->setZoomMode(QPrintPreviewWidget::FitInView);
    } else {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(p->Scale / 100.0);
    }
    // With show 0, the window is prepared but stays hidden, and pages can still be added.
    if (show) {
        frame->show();
        frame->raise();
    }
    frame->ScheduleUpdate();
    return 1;
}

int QtReportLibrary::WRVReportPrint(int32_t preview, int32_t report) {
    Preview* p = FindPreview(preview);
    Report* r = FindReport(report);
    // The window must exist, so WRVOpenPreview must have run first. Pages pile up until the next
    // open clears them.
    if (p == nullptr || r == nullptr || !p->Window) return Fail(kReportErrorBadHandle);
    p->Pages.push_back(r->Snapshot());
    p->Window->ScheduleUpdate();
    return 1;
}

int QtReportLibrary::WRVClosePreview(int32_t preview) {
    Preview* p = FindPreview(preview);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // Only hides the window: it keeps its pages and its window, and the status loses the open bit.
    if (p->Window) p->Window->hide();
    return 1;
}

int QtReportLibrary::WRVDeletePreview(int32_t preview) {
    const auto it = m_Previews.find(preview);
    if (it == m_Previews.end()) return Fail(kReportErrorBadHandle);
    delete it->second->Window.data();
    m_Previews.erase(it);
    return 1;
}

QWidget* QtReportLibrary::PreviewWindow(int32_t preview) const {
    const Preview* p = FindPreview(preview);
    return p != nullptr ? p->Window.data() : nullptr;
}

int QtReportLibrary::PreviewPageCount(int32_t preview) const {
    const Preview* p = FindPreview(preview);
    // Returns 0 for an unknown handle as well as for an empty run.
    return p != nullptr ? static_cast<int>(p->Pages.size()) : 0;
}

void QtReportLibrary::OnPreviewEvent(int32_t preview, int event) {
    Preview* p = FindPreview(preview);
    if (p == nullptr || !m_EventProc) return;
    const int pages = static_cast<int>(p->Pages.size());
    // A copy: the procedure may register another one.
    ReportEventProc proc = m_EventProc;
    // With 4 pages, the procedure gets first 1 and last 4. With none, it gets 0 and 0.
    proc(preview, event, pages > 0 ? 1 : 0, pages);
}

// --- printers --------------------------------------------------------------------------------

int32_t QtReportLibrary::WRPCreatePrinter(int32_t* keep) {
    auto printer = std::make_unique<Printer>();
    printer->Device =
        PrinterFactory() ? PrinterFactory()() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Only a factory that returns no printer can fail here.
    if (!printer->Device) return Fail(kReportErrorPrinterOpen);
    printer->Device->setFullPage(true);
    printer->Device->setPageSize(QPageSize(QPageSize::A4));
    printer->Device->setPageOrientation(QPageLayout::Landscape);
    const int32_t handle = m_NextHandle++;
    m_Printers.emplace(handle, std::move(printer));
    return handle;
}

int QtReportLibrary::WRPShowDlg(int32_t printer, QWidget* owner, int flags) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // Refuses while a job is open. On acceptance, the dialog's choices are written into the
    // printer itself.
    if (p->Painter) return Fail(kReportErrorPrinterOpen);
    QPrintDialog dialog(p->Device.get(), owner);
    if (dialog.exec() != QDialog::Accepted) return Fail(kReportErrorPrinterDialogCancelled);
    return 1;
}

int QtReportLibrary::WRPSetJobName(int32_t printer, const std::string& name) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // The job name is also the title of the cancel box.
    p->Device->setDocName(QString::fromStdString(name));
    return 1;
}

// Scaling and page layout: every page is fitted to the paper, one page a sheet, so these only
// check their printer.
int QtReportLibrary::WRPSetScalePrint(int32_t printer, int value) {
    return FindPrinter(printer) != nullptr ? 1 : Fail(kReportErrorBadHandle);
}
int QtReportLibrary::WRPSetScalePaperFit(int32_t printer, int value) {
    return FindPrinter(printer) != nullptr ? 1 : Fail(kReportErrorBadHandle);
}
int QtReportLibrary::WRPSetMultiPrint(int32_t printer, int value) {
    return FindPrinter(printer) != nullptr ? 1 : Fail(kReportErrorBadHandle);
}
int QtReportLibrary::WRPSetMultiPrintLayout(int32_t printer, int value) {
    return FindPrinter(printer) != nullptr ? 1 : Fail(kReportErrorBadHandle);
}
int QtReportLibrary::WRPSetScalePrintLayout(int32_t printer, int value) {
    return FindPrinter(printer) != nullptr ? 1 : Fail(kReportErrorBadHandle);
}
int QtReportLibrary::WRPUpdateInfo(int32_t printer) {
    return FindPrinter(printer) != nullptr ? 1 : Fail(kReportErrorBadHandle);
}

int QtReportLibrary::WRPSetPaperSize(int32_t printer, int paper) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    QPageSize::PageSizeId id;
    // Paper codes map to page sizes: 1 is Letter, 8 is A3, 9 is A4, 11 is A5 and 13 is B5. Any
    // other code fails.
    switch (paper) {
        case 1:
            id = QPageSize::Letter;
            break;
        case 8:
            id = QPageSize::A3;
            break;
        case kReportPaperA4:
            id = QPageSize::A4;
            break;
        case 11:
            id = QPageSize::A5;
            break;
        case 13:
            id = QPageSize::B5;
            break;
        default:
            return Fail(kReportErrorBadArgument);
    }
    return p->Device->setPageSize(QPageSize(id)) ? 1 : Fail(kReportErrorBadArgument);
}

int QtReportLibrary::WRPSetOrientation(int32_t printer, int orientation) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // Only 1 (portrait) and 2 (landscape) are accepted.
    if (orientation != 1 && orientation != kReportOrientationLandscape) return Fail(kReportErrorBadArgument);
    p->Device->setPageOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    return 1;
}

int QtReportLibrary::WRPSetCancelDlg(int32_t printer, int show) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // Read when WRPOpenPrinter runs, so it must be set before opening.
    p->WantCancelBox = show != 0;
    return 1;
}

int QtReportLibrary::WRPOpenPrinter(int32_t printer, QWidget* owner) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    if (p->Painter) return Fail(kReportErrorPrinterOpen);
    // No printer installed (or the chosen one is gone), or a file printer without a file: nothing
    // to paint on.
    const QPrinter& device = *p->Device;
    // A PDF printer needs an output file; a native printer needs a printer name.
    const bool ready =
        device.isValid() && (device.outputFormat() == QPrinter::PdfFormat ? !device.outputFileName().isEmpty()
                                                                          : !device.printerName().isEmpty());
    if (!ready) return Fail(kReportErrorPrinterOpen);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(p->Device.get())) return Fail(kReportErrorPrinterOpen);
    p->Painter = std::move(painter);
    // Reset on each open, so a closed printer handle can run a new job.
    p->Cancelled = false;
    p->PagesPrinted = 0;
    if (p->WantCancelBox) {
        auto* box =
            new QProgressDialog(QStringLiteral("印刷中です。"), QStringLiteral("キャンセル"), 0, 0, owner);
        box->setWindowTitle(p->Device->docName());
        box->setWindowModality(Qt::WindowModal);
        box->setMinimumDuration(0);
        box->setAutoClose(false);
        box->setAutoReset(false);
        QObject::connect(box, &QProgressDialog::canceled, box, [this, printer] {
            // Looks the printer up by handle, since it may have been deleted by the time the box
            // reports a cancel.
            if (Printer* current = FindPrinter(printer)) current->Cancelled = true;
        });
        box->show();
        p->CancelBox = box;
    }
    return 1;
}

// A cancel stops the job before the next page. Example: on the third page, PagesPrinted is 2, so a
// new sheet starts first and the label then reads 3 pages.
int QtReportLibrary::PrintPage(Printer& p, const Page& page, unsigned layers) {
    if (!p.Painter || !p.Painter->isActive()) return Fail(kReportErrorPrinterNotOpen);
    if (p.Cancelled) return Fail(kReportErrorPrintCancelled);
    if (p.PagesPrinted > 0 && !p.Device->newPage()) return Fail(kReportErrorPrinterNotOpen);
    const QRectF paper(QPointF(0, 0), p.Device->pageLayout().fullRectPixels(p.Device->resolution()).size());
    page.Draw(*p.Painter, layers, paper);
    ++p.PagesPrinted;
    if (p.CancelBox) {
        p.CancelBox->setLabelText(QStringLiteral("印刷中です。 (%1 ページ)").arg(p.PagesPrinted));
        // Lets a click on the cancel button be handled now. That handling may delete the box, so
        // the QPointer is checked again.
        QCoreApplication::processEvents();
        if (p.CancelBox && p.CancelBox->wasCanceled()) p.Cancelled = true;
        // The cancelled page is already drawn, but the call still reports failure.
        if (p.Cancelled) return Fail(kReportErrorPrintCancelled);
    }
    return 1;
}

int QtReportLibrary::WRPReportPrint(int32_t printer, int32_t report) {
    Printer* p = FindPrinter(printer);
    Report* r = FindReport(report);
    if (p == nullptr || r == nullptr) return Fail(kReportErrorBadHandle);
    // The report's own visible layers are both the page's mask and the print mask.
    return PrintPage(*p, r->Snapshot(), r->Visible);
}

int QtReportLibrary::WRPPreviewPrint(int32_t printer, int32_t preview, int page) {
    Printer* p = FindPrinter(printer);
    Preview* v = FindPreview(preview);
    if (p == nullptr || v == nullptr) return Fail(kReportErrorBadHandle);
    // Pages are numbered from 1. The printed layers are PrintLayers combined with the layers kept
    // in the snapshot.
    if (page < 1 || page > static_cast<int>(v->Pages.size())) return Fail(kReportErrorBadArgument);
    return PrintPage(*p, v->Pages[static_cast<size_t>(page - 1)], v->PrintLayers);
}

int QtReportLibrary::WRPGetStatus(int32_t printer, int32_t* status) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr || status == nullptr) return Fail(kReportErrorBadHandle);
    *status = p->Cancelled ? kReportStatusCancelled : 0;
    return 1;
}

int QtReportLibrary::WRPClosePrinter(int32_t printer, int success) {
    Printer* p = FindPrinter(printer);
    if (p == nullptr) return Fail(kReportErrorBadHandle);
    // The cancel box goes even when the printer is not open.
    delete p->CancelBox.data();
    if (!p->Painter) return Fail(kReportErrorPrinterNotOpen);
    // With success 0, aborting discards the job instead of printing it.
    if (!success) p->Device->abort();
    const bool ended = !p->Painter->isActive() || p->Painter->end();
    // Dropping the painter marks the printer as closed, so the same handle can be opened again.
    p->Painter.reset();
    return ended ? 1 : Fail(kReportErrorPrinterNotOpen);
}

int QtReportLibrary::WRPDeletePrinter(int32_t printer) {
    const auto it = m_Printers.find(printer);
    if (it == m_Printers.end()) return Fail(kReportErrorBadHandle);
    Printer& p = *it->second;
    delete p.CancelBox.data();
    // An open job is aborted before the printer is freed, so nothing from it is printed.
    if (p.Painter && p.Painter->isActive()) {
        p.Device->abort();
        p.Painter->end();
    }
    m_Printers.erase(it);
    return 1;
}
