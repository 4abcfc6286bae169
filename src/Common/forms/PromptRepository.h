#pragma once
// The repository choice of PROMPTFORREPOSITORY: the incremental sources, of
// which a slot at its maximum cannot be chosen (its value red and bold).

#include "Common/forms/PromptForm.h"
#include "Common/prompts/PromptRepository.h"

class QLabel;
class QPushButton;
class TIncrementalListView;

class TfPromptRepository : public TPromptForm {
    Q_OBJECT
public:
    // The chosen slot's caption; empty when none was chosen.
    static QString Display(const TRepositoryRequest &request);

    explicit TfPromptRepository(const TRepositoryRequest &request, QWidget *parent = nullptr);

    TPromptRepository &State() { return m_state; }

    static constexpr int CurrentValueColumn = 2;

    QLabel *labDesc;
    TIncrementalListView *lvIncValues;
    QLabel *labMax;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void refresh();

    TPromptRepository m_state;
};
