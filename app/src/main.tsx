import { render } from 'preact';
import { App } from './App';
import './styles/theme.css';
import './styles/base.css';
import './styles/club-screens.css';
import './styles/match.css';

render(<App />, document.getElementById('root')!);
