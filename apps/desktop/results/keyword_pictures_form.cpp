/*
 * Draws the recommended keywords as a bar chart with a density line and as a word cloud, and saves
 * the page shown. PicturesActionClick reads the grid into rows and hands them to the window, which
 * keeps them whole. showPictures then chooses the first N for each picture, and runs again
 * whenever the measure or the number changes. The cloud view keeps its own keywords and their
 * layout, and uses the same drawing for the screen and for the file.
 */
#include "results/keyword_pictures_form.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <charconv>
#include <utility>

#include "pictures/keyword_drawing.h"
#include "results/results_form.h"
#include "text/gbk.h"
#include "widgets/string_grid.h"

namespace lumrask {

namespace {
constexpr int kMostKeywords = 500;
constexpr int kAxisFontPixels = 12;
constexpr int kTitleFontPixels = 16;
}  // namespace

KeywordCloudView::KeywordCloudView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

// The drawing takes the keywords and the layout together, so the layout is made again before the
// repaint is asked for; a layout of the old keywords must not meet the new ones.
void KeywordCloudView::setKeywords(std::vector<RecommendedKeyword> keywords) {
    keywords_ = std::move(keywords);
    layOut();
    update();
}

void KeywordCloudView::layOut() { layout_ = cloudLayoutOf(keywords_, size()); }

// The layout depends on the widget's size. Qt repaints a widget after it is resized, so no
// update() is needed here.
void KeywordCloudView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void KeywordCloudView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawCloud(painter, keywords_, layout_, size());
}

void KeywordCloudView::save(const std::string& file) const {
    savePicture(
        file, size(), [this](QPainter& p) { drawCloud(p, keywords_, layout_, size()); }, true);
}

TKeywordPicturesForm::TKeywordPicturesForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("KeywordPicturesForm"));
    setCaption(QStringLiteral("关键词图"));
    setFont(songFont(kAxisFontPixels));
    setClientSize(kClientWidth, kClientHeight);
    setDialogFrame();

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("按权重"), QStringLiteral("按数量")});
    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
    SpinBox1->setRange(1, kMostKeywords);
    SpinBox1->setValue(static_cast<int>(kPictureTop));
    SpinBox1->setPrefix(QStringLiteral("前"));
    Button1 = new QPushButton(QStringLiteral("保存图片..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("把这一页的图存成PNG或SVG文件"));

    // The view owns the chart it is given. This empty one stands in until showPictures puts the
    // first real chart in its place.
    ChartView1 = new QChartView(new QChart, this);
    ChartView1->setObjectName(QStringLiteral("ChartView1"));
    ChartView1->setRenderHint(QPainter::Antialiasing);
    CloudView1 = new KeywordCloudView(this);
    CloudView1->setObjectName(QStringLiteral("CloudView1"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(ChartView1, QStringLiteral("柱状图"));
    PageControl1->addTab(CloudView1, QStringLiteral("词云"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(ComboBox1);
    bar->addWidget(SpinBox1);
    bar->addStretch();
    bar->addWidget(Button1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(PageControl1, 1);

    // Connected only after the items, the range and the first number are set: each of those can
    // send a change signal, and showPictures needs both views to exist.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TKeywordPicturesForm::showPictures);
    connect(SpinBox1, &QSpinBox::valueChanged, this, &TKeywordPicturesForm::showPictures);
    connect(Button1, &QPushButton::clicked, this, &TKeywordPicturesForm::Button1Click);

    DoCreate();
}

TKeywordPicturesForm::~TKeywordPicturesForm() = default;

void TKeywordPicturesForm::setKeywords(std::vector<RecommendedKeyword> rows) {
    rows_ = std::move(rows);
    showPictures();
}

// Follows the order in which the constructor adds the items: the second is the count, and every
// other index, even that of no choice, means the weight.
PictureMeasure TKeywordPicturesForm::measure() const {
    return ComboBox1->currentIndex() == 1 ? PictureMeasure::Count : PictureMeasure::Weight;
}

void TKeywordPicturesForm::showPictures() {
    const size_t top = static_cast<size_t>(SpinBox1->value());
    const PictureMeasure by = measure();
    // Both choices start from rows_, not from what was shown last, so going from 10 to 20 can
    // bring back rows that were left out. The measure chosen affects the chart alone.
    charted_ = picturedKeywords(rows_, by, top);
    CloudView1->setKeywords(picturedKeywords(rows_, PictureMeasure::Weight, top));

    // A new chart each time: Qt Charts keeps axes and series in step more surely than edits.
    auto* chart = new QChart;
    chart->setTitle(barChartTitle(by));
    chart->setTitleFont(songFont(kTitleFontPixels));
    chart->legend()->setFont(songFont(kAxisFontPixels));
    auto* bars =
        new QBarSet(by == PictureMeasure::Count ? QStringLiteral("数量") : QStringLiteral("权重"));
    auto* density = new QLineSeries;
    density->setName(QStringLiteral("密度（%）"));
    QStringList categories;
    double mostDensity = 0;
    for (size_t i = 0; i < charted_.size(); ++i) {
        const RecommendedKeyword& k = charted_[i];
        *bars << measureOf(k, by);
        // A category axis centres its categories at 0, 1, 2 and so on, so the row's index as x
        // puts the density point over that row's own bar.
        density->append(static_cast<double>(i), k.density);
        mostDensity = std::max(mostDensity, k.density);
        categories << QString::fromStdString(gbkToUtf8(k.keyword));
    }
    auto* series = new QBarSeries;
    series->append(bars);
    chart->addSeries(series);
    chart->addSeries(density);

    auto* keywords = new QBarCategoryAxis;
    keywords->append(categories);
    keywords->setLabelsFont(songFont(kAxisFontPixels));
    // Ten labels still lie flat; from eleven on they stand upright, to leave each other room.
    if (charted_.size() > 10) keywords->setLabelsAngle(-90);
    chart->addAxis(keywords, Qt::AlignBottom);
    auto* values = new QValueAxis;
    values->setLabelsFont(songFont(kAxisFontPixels));
    values->setMin(0);
    chart->addAxis(values, Qt::AlignLeft);
    auto* densities = new QValueAxis;
    densities->setLabelsFont(songFont(kAxisFontPixels));
    // A tenth is left free above the highest point: a top density of 5 gives an axis up to 5.5,
    // before rounding. With no keywords, or all densities 0, the axis runs to 1, as a range from 0
    // to 0 would be empty.
    densities->setRange(0, mostDensity > 0 ? mostDensity * 1.1 : 1);
    densities->setTitleText(QStringLiteral("密度%"));
    chart->addAxis(densities, Qt::AlignRight);
    // Series and axes must be in the chart before they are attached. Bars and line share the
    // keyword axis, but each has its own scale, so small percentages are not flattened by large
    // counts.
    series->attachAxis(keywords);
    series->attachAxis(values);
    density->attachAxis(keywords);
    density->attachAxis(densities);
    // Done after the attaching, since the upper end of this axis comes from the bars.
    values->applyNiceNumbers();  // round figures along the axis
    densities->applyNiceNumbers();

    // setChart takes over the new chart and releases the old one to the caller, so the old one is
    // deleted here, once the view no longer shows it; otherwise each change would leak a chart.
    QChart* old = ChartView1->chart();
    ChartView1->setChart(chart);
    delete old;
}

void TKeywordPicturesForm::saveChart(const std::string& file) const {
    savePicture(
        file, ChartView1->size(), [this](QPainter& p) { ChartView1->render(&p); }, true);
}

void TKeywordPicturesForm::Button1Click() {
    // Qt's own dialog, as the program's others: the same on every desktop.
    QFileDialog dialog(this, QStringLiteral("保存图片"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PNG图片 (*.png)"), QStringLiteral("SVG图片 (*.svg)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString file = dialog.selectedFiles().constFirst();
    // A name without an extension takes the one of the kind chosen.
    if (!pictureFormatOf(file.toStdString())) {
        // The extension is added to the name, not put in place of a part of it: "top" becomes
        // "top.svg" with the SVG filter chosen, and "top.png" otherwise.
        file += dialog.selectedNameFilter().startsWith(QStringLiteral("SVG"))
                    ? QStringLiteral(".svg")
                    : QStringLiteral(".png");
    }
    // Turns the name into the bytes the system uses for file names, as savePicture takes a plain
    // string.
    const std::string name = QFile::encodeName(file).toStdString();
    if (PageControl1->currentWidget() == CloudView1) {
        CloudView1->save(name);
    } else {
        saveChart(name);
    }
}

namespace {

// A figure of the grid as written, or as the user edited it; what does not read as one is 0.
double figureOf(const std::string& cell) {
    double value = 0;
    const char* end = cell.data() + cell.size();
    // A percent sign at the end is left out of the reading: "12.5%" gives 12.5.
    if (!cell.empty() && cell.back() == '%') --end;
    // On failure from_chars leaves value as it was, so the 0 set above is the answer for an empty
    // cell, for "abc" and for a number out of range. It stops at the first character that does not
    // fit: "3x" gives 3.
    std::from_chars(cell.data(), end, value);
    return value;
}

// The recommended grid's rows with a keyword, as it holds them now: "不再推荐" and the user's
// edits show in the pictures.
std::vector<RecommendedKeyword> recommendedRowsOf(const widgets::TStringGrid& grid) {
    std::vector<RecommendedKeyword> rows;
    // Row 0 holds the headings. Rows hidden by the filter are not skipped here, unlike in
    // selectedRecommended.
    for (int row = 1; row < grid.RowCount(); ++row) {
        std::string keyword = grid.Cells(1, row);
        if (keyword.empty()) continue;
        rows.push_back({.keyword = std::move(keyword),
                        .count = static_cast<int32_t>(figureOf(grid.Cells(2, row))),
                        .standalone = static_cast<int32_t>(figureOf(grid.Cells(3, row))),
                        .density = figureOf(grid.Cells(4, row)),
                        .weight = figureOf(grid.Cells(5, row))});
    }
    return rows;
}

}  // namespace

void TForm2::PicturesActionClick() {
    // The recommended grid may not be filled yet if only the count view was shown. If filling it
    // throws, the pictures window is neither made nor changed.
    if (!recommendedFilled_) fillRecommended();
    // One window is made at the first use and then kept; later clicks give it the grid's present
    // rows and bring it to the front.
    if (!pictures_) pictures_ = new TKeywordPicturesForm(this);
    pictures_->setKeywords(recommendedRowsOf(*StringGrid2));
    pictures_->Show();
    pictures_->raise();
}

}  // namespace lumrask
