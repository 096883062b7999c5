#include "UfrmMain.h"

#include "Progs.h"
#include "Strings.h"
#include "ui_UfrmMain.h"

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), FProgList(std::make_unique<TProgList>())
{
    ui->setupUi(this);
    setWindowTitle(Str::AppTitle);
}

TfrmMain::~TfrmMain() = default;
