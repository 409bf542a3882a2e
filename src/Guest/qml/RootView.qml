import QtQuick
import Vorquillane

// The booth of a launched event. It owns the event's session controller
// (made when the view first appears) and keeps the event's settings fresh
// while it is shown. It shows one full-window screen per stage: the nine
// live stages share one live camera stage, which stays in place while only
// its overlay changes; every other stage builds its screen anew on each
// entry. A change of screen cross-fades (0.35 s, ease in and out). The
// printing toast lies over every screen.
Rectangle {
    id: root
    objectName: "rootView"
    color: Brand.black

    property BoothSettings settings
    readonly property BoothViewModel viewModel: rootModel.viewModel

    signal exitRequested(bool ending)

    RootViewModel {
        id: rootModel
        settings: root.settings
    }

    Component.onCompleted: {
        rootModel.appear()
        root.showScreen()
    }
    Component.onDestruction: rootModel.disappear()

    Connections {
        target: rootModel
        function onScreenChanged() { root.showScreen() }
    }

    // Two slots: the new screen fades in over the old one, which fades out
    // and is dropped.
    property int currentSlot: -1
    property int shownKey: -1

    // The component of each of the model's screens.
    readonly property var screens: ({
        [RootViewModel.LiveCameraStage]: liveCameraStage,
        [RootViewModel.PreSessionSurvey]: preSessionSurvey,
        [RootViewModel.Composing]: composing,
        [RootViewModel.Review]: reviewScreen,
        [RootViewModel.ChooseFilter]: chooseFilter,
        [RootViewModel.AiGenerating]: aiGenerating,
        [RootViewModel.StickerPicker]: stickerPicker,
        [RootViewModel.PostCaptureSurvey]: postCaptureSurvey,
        [RootViewModel.SharingSurvey]: sharingSurvey,
        [RootViewModel.Share]: share
    })

    // The cross-fade: each new screen goes into the other slot.
    function showScreen() {
        if (rootModel.screenKey === root.shownKey) return
        root.shownKey = rootModel.screenKey
        const useA = root.currentSlot !== 0
        // A slot still fading out is emptied first: a screen is always new.
        const component = root.viewModel ? root.screens[rootModel.screen] : null
        if (useA) {
            slotA.sourceComponent = null
            slotA.sourceComponent = component
            slotA.shown = component !== null
            slotB.shown = false
        } else {
            slotB.sourceComponent = null
            slotB.sourceComponent = component
            slotB.shown = component !== null
            slotA.shown = false
        }
        root.currentSlot = useA ? 0 : 1
    }

    RootScreenSlot {
        id: slotA
        objectName: "screenSlotA"
        fadeDuration: rootModel.fadeDuration
    }
    RootScreenSlot {
        id: slotB
        objectName: "screenSlotB"
        fadeDuration: rootModel.fadeDuration
    }

    // Floats over every booth stage while a print is being started.
    PrintingToastModifier {
        z: 2
    }

    // qmllint disable unqualified
    Component {
        id: liveCameraStage
        LiveCameraStageView {
            viewModel: root.viewModel
            onExitRequested: function(ending) { root.exitRequested(ending) }
        }
    }
    Component {
        id: preSessionSurvey
        SurveyView { viewModel: root.viewModel }
    }
    Component {
        id: composing
        ComposingView { viewModel: root.viewModel }
    }
    Component {
        id: reviewScreen
        ReviewView { viewModel: root.viewModel }
    }
    Component {
        id: chooseFilter
        ChooseFilterView { viewModel: root.viewModel }
    }
    Component {
        id: aiGenerating
        AiGeneratingView { viewModel: root.viewModel }
    }
    Component {
        id: stickerPicker
        StickerPickerView { viewModel: root.viewModel }
    }
    Component {
        id: postCaptureSurvey
        SurveyView {
            viewModel: root.viewModel
            postCapture: true
        }
    }
    Component {
        id: sharingSurvey
        SharingSurveyOverlay { viewModel: root.viewModel }
    }
    Component {
        id: share
        ShareView { viewModel: root.viewModel }
    }
    // qmllint enable unqualified
}
