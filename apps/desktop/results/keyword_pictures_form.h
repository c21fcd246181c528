#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "keywords/keyword_pictures.h"
#include "keywords/recommended_keywords.h"
#include "widgets/form.h"

class QChart;
class QChartView;
class QComboBox;
class QSpinBox;
class QTabWidget;
class QPushButton;

namespace lumrask {

// The word cloud of the keywords, laid out again for each size it is shown at.
class KeywordCloudView : public QWidget {
    Q_OBJECT

  public:
    explicit KeywordCloudView(QWidget* parent);

    void setKeywords(std::vector<RecommendedKeyword> keywords);
    const std::vector<CloudWord>& layout() const { return layout_; }
    // Writes the cloud as shown, PNG or SVG by the name's extension.
    void save(const std::string& file) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layOut();

    std::vector<RecommendedKeyword> keywords_;
    std::vector<CloudWord> layout_;
};

// The pictures window of the results: the first N recommended keywords as a bar chart, by
// weight or by count with each one's density on a second axis, and as a word cloud by weight.
// Each is saved as PNG or SVG at the size shown.
class TKeywordPicturesForm : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 640;
    static constexpr int kClientHeight = 480;

    explicit TKeywordPicturesForm(QWidget* owner);
    ~TKeywordPicturesForm() override;

    // The keywords the pictures choose from: the rows of the recommended view.
    void setKeywords(std::vector<RecommendedKeyword> rows);

    QComboBox* ComboBox1;      // the chart's measure: "按权重", "按数量"
    QSpinBox* SpinBox1;        // "前N": how many keywords, kPictureTop at first
    QPushButton* Button1;      // "保存图片...": the page shown, as PNG or SVG
    QTabWidget* PageControl1;  // "柱状图", "词云"
    QChartView* ChartView1;
    KeywordCloudView* CloudView1;

    PictureMeasure measure() const;
    // The keywords the chart shows, in its order.
    const std::vector<RecommendedKeyword>& charted() const { return charted_; }
    // Writes the chart as shown, PNG or SVG by the name's extension.
    void saveChart(const std::string& file) const;

  public slots:
    // Asks where to save the page shown, and saves it.
    void Button1Click();

  private:
    void showPictures();

    std::vector<RecommendedKeyword> rows_;
    std::vector<RecommendedKeyword> charted_;
};

}  // namespace lumrask
