import QtQuick

// BoxLayers(content:): lays its layers over exactly the space it is given,
// each centred on the box; whatever is larger than the box is cut at its
// edges. The layers read the box's size as `width` and `height`.
Item {
    id: box
    default property alias layers: holder.data
    clip: true

    Item {
        id: holder
        anchors.fill: parent
        // Every layer sits in the middle of the box.
        onChildrenChanged: {
            for (let i = 0; i < holder.children.length; ++i)
                holder.children[i].anchors.centerIn = holder
        }
    }
}
