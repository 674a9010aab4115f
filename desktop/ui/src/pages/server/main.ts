import { startServerLogPage } from './server-page';

startServerLogPage();
