// Linked with one layer and the layers below it, and nothing else: if any code of the layer
// calls into a layer above it, this program does not link.
int main() { return 0; }
