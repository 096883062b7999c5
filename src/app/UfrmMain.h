#pragma once

#include <QMainWindow>
#include <memory>

class TProgList;
namespace Ui {
class TfrmMain;
}

// The editor's one main window; it owns the program set of the run.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    TProgList *ProgList() const { return FProgList.get(); }

private:
    std::unique_ptr<Ui::TfrmMain> ui;
    std::unique_ptr<TProgList> FProgList;
};
