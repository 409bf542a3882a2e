pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The templates manager in its least form: a navigation stack whose first
// page lists the account's print templates and overlay frames; a row pushes
// the template editor for that template, and the back row returns to the
// list (read again, so names changed in the editor show). "Create Template"
// presents the new-design sheet; a design made there opens in the editor
// and the list is read again.
Rectangle {
    id: manager
    objectName: "templatesManager"

    property EventStore store
    signal closeRequested()

    color: AppTheme.background

    TemplatesManagerState {
        id: managerState
        store: manager.store
        Component.onCompleted: managerState.rows.reload()
    }
    readonly property TemplatesManagerModel rows: managerState.rows

    TemplateDesignCreateSheet {
        id: createSheet
        store: manager.store
        onCloseRequested: createSheet.close()
        onCreated: templateId => {
            createSheet.close()
            stack.pop(null)
            stack.push(editorPage, { templateID: templateId })
            manager.rows.reload()
        }
    }

    StackView {
        id: stack
        objectName: "templatesStack"
        anchors.fill: parent
        initialItem: listPage
    }

    Component {
        id: listPage
        Item {
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: qsTr("Templates")
                        font: Fonts.brand(20, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    AbstractButton {
                        objectName: "createTemplateButton"
                        Layout.rightMargin: 16
                        padding: 0
                        background: Item {}
                        contentItem: Row {
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "plus.circle.fill"
                                size: 15
                                color: AppTheme.textPrimary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Create Template")
                                font: Fonts.brand(13, Font.Medium)
                                color: AppTheme.textPrimary
                            }
                        }
                        onClicked: createSheet.open()
                    }
                    Text {
                        objectName: "closeTemplatesManager"
                        text: qsTr("Done")
                        font: Fonts.brand(13, Font.Medium)
                        color: AppTheme.textPrimary
                        TapHandler {
                            onTapped: manager.closeRequested()
                        }
                    }
                }

                BrandSpinner {
                    visible: manager.rows.isLoading
                    color: "white"
                    size: 20
                    lineWidth: 2
                }

                Text {
                    visible: manager.rows.errorText.length > 0
                    text: manager.rows.errorText
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Normal)
                    color: AppTheme.danger
                }

                ListView {
                    id: list
                    objectName: "templatesList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 4
                    model: manager.rows
                    delegate: Rectangle {
                        id: row
                        required property string templateId
                        required property string name
                        required property string detail
                        objectName: "templateRow-" + row.templateId
                        width: list.width
                        height: 52
                        radius: 8
                        color: rowTap.pressed ? AppTheme.muted : "transparent"
                        border.color: AppTheme.border
                        border.width: 1

                        Column {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: row.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Fonts.brand(14, Font.DemiBold)
                                color: AppTheme.textPrimary
                            }
                            Text {
                                width: parent.width
                                text: row.detail
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Fonts.brand(11, Font.Normal)
                                color: AppTheme.textSecondary
                            }
                        }
                        TapHandler {
                            id: rowTap
                            onTapped: stack.push(editorPage, { templateID: row.templateId })
                        }
                    }
                }
            }
        }
    }

    Component {
        id: editorPage
        Item {
            id: page
            property string templateID

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Text {
                    objectName: "templatesBack"
                    Layout.margins: 8
                    Layout.leftMargin: 20
                    text: qsTr("‹ Templates")
                    font: Fonts.brand(13, Font.Medium)
                    color: AppTheme.textPrimary
                    TapHandler {
                        onTapped: {
                            stack.pop()
                            manager.rows.reload()
                        }
                    }
                }

                TemplateEditorView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    store: manager.store
                    templateID: page.templateID
                }
            }
        }
    }
}
