/*
 * Builds the objects behind one previewed screen a single time, then keeps the settings in step
 * with the panel. The panel and the session flag must be set before make(), as both setters do
 * nothing afterwards. Later, bodiesChanged leads to refill(), which writes into the same settings
 * object, so pointers already handed out stay valid.
 */
#include "DevicePreviewScreenModel.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Model/BoothSettings.h"
#include "Settings/DevicePreviewPanelModel.h"

DevicePreviewScreenModel::DevicePreviewScreenModel(QObject* parent) : QObject(parent) {}

DevicePreviewScreenModel::~DevicePreviewScreenModel() {
    // The view model was given raw pointers to the other two, so it goes first.
    m_viewModel.reset();
    m_camera.reset();
    m_settings.reset();
}

void DevicePreviewScreenModel::componentComplete() { make(); }

void DevicePreviewScreenModel::make() {
    // Without a panel m_made stays false, so a later call can still succeed.
    if (m_made || !m_panel) return;
    m_made = true;
    m_settings = m_panel->previewBoothSettings();
    if (m_session) {
        m_camera = std::make_unique<CameraController>();
        m_viewModel = std::make_unique<BoothViewModel>(m_settings.get(), m_camera.get(),
                                                       BoothViewModelOptions{.dslr = m_panel->dslr()});
    }
    m_bodiesConnection =
        connect(m_panel, &DevicePreviewPanelModel::bodiesChanged, this, &DevicePreviewScreenModel::refill);
    Q_EMIT madeChanged();
}

void DevicePreviewScreenModel::setPanel(DevicePreviewPanelModel* panel) {
    if (m_made || panel == m_panel) return;
    m_panel = panel;
    Q_EMIT madeChanged();
}

void DevicePreviewScreenModel::setSession(bool session) {
    if (m_made || session == m_session) return;
    m_session = session;
    Q_EMIT madeChanged();
}

void DevicePreviewScreenModel::refill() {
    if (m_panel && m_settings) m_panel->fillPreviewSettings(*m_settings);
}
